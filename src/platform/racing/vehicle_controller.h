#pragma once
// The car component of the vehicle controller: the driving values that the
// upgrades, drive modes and garage read and write. There is no physics yet;
// the values are the car's settings that driving will use once it exists.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class VehicleController : public Component {
 public:
  // Driving values. Torques in newton metres, top speed in km/h.
  float maxEngineTorque = 300;
  float brakeTorque = 2000;
  // Steering assists: how strongly the car is pulled back to its course
  // (angular) and its slide held in line with the wheels (linear), 0..1.
  float steerHelperAngularVelStrength = 0.1f;
  float steerHelperLinearVelStrength = 0.1f;
  float maxspeed = 220;
  bool useNOS = false;    // nitro available
  bool useTurbo = false;  // turbo available

  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;

  bool canControl = true;      // takes the player's input
  bool engineRunning = false;

  void StartEngine() { engineRunning = true; }
  void KillEngine() { engineRunning = false; }
  void SetCanControl(bool state) { canControl = state; }

  void OnDestroy() override;

  static void reflect(Reflect<VehicleController>& r);
};

}  // namespace platform
