#pragma once
// The racing framework's per-car record: the figures of the current race
// and the car's stat values with their upgrade ceilings, read by the
// garage's stat bars, the upgrades and the results panel.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class VehicleController;

class PlayerVehicle : public Component {
 public:
  // Race figures, counted while the car races.
  float score = 0;
  float distance = 0;
  int nearMisses = 0;
  float highSpeedTotal = 0;
  float opposideDirectionTotal = 0;
  float damage = 0;

  // The car's own stats (what the car has without upgrades) and the most
  // the upgrades can give it. Set by the car's template; a negative value
  // means "not given": a stat is then taken from the car's VehicleController
  // when the car first wakes, and a ceiling from the stat (no headroom).
  float currentEngineTorque = -1;
  float currentBrakeTorque = -1;
  float currentHandlingStrength = -1;
  float currentSpeed = -1;
  float maxEngineTorque = -1;
  float maxBrakeTorque = -1;
  float maxHandlingStrength = -1;
  float maxSpeed = -1;

  void Awake() override { FillMissingStats(); }

  // Fills the stats and ceilings the template left out from the
  // VehicleController on this object. Values already set are kept, so it is
  // safe to call again (the modification set-up calls it before upgrades
  // change the controller).
  void FillMissingStats();

  static void reflect(Reflect<PlayerVehicle>& r);
};

}  // namespace platform
