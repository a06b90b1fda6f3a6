#pragma once
// The racing framework's per-car record: the figures of the current race
// and the car's stat values with their upgrade ceilings, read by the
// garage's stat bars, the upgrades and the results panel.
//
// It also carries the car's own race: from BeginRace until EndRace every
// collision of the car's body adds damage (the race rules: impulse times
// perImpulse, touches softer than minImpulse do nothing), and reaching the
// wreck damage ends the race. EndRace stops the car the one way a race ends:
// player control off, engine off, every indicator light on, the body's drag
// set to 1; then raceEnded is raised, once.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"
#include "platform/physics/physics.h"

namespace platform {

class VehicleController;

class PlayerVehicle : public Component, public CollisionListener {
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

  // The race of this car ------------------------------------------------------
  // Raised once, when this car's race has ended and the car is stopped.
  Signal<PlayerVehicle*> raceEnded;

  bool racing() const { return racing_; }
  bool raceOver() const { return over_; }
  // The figures back to zero; collisions count as damage from now on.
  void BeginRace();
  // Ends this car's race (wrecked, out of time, the bomb, or the other
  // client's word): stops the car, then raises raceEnded. Once per race.
  void EndRace();
  // The damage of one impact; at the wreck damage the race ends.
  void TakeImpact(float impulse);
  void OnCollisionEnter(const Collision& collision) override { TakeImpact(collision.impulse); }

  static void reflect(Reflect<PlayerVehicle>& r);

 private:
  bool racing_ = false;
  bool over_ = false;
};

}  // namespace platform
