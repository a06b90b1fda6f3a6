#pragma once
// The car component of the vehicle controller: the driving values that the
// upgrades, drive modes and garage read and write, and the car's driving on
// the Rigidbody of its object.
//
// The controller only drives; whatever steers it (the player's input, the
// AI driver, a test) writes the inputs below every frame.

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

  // Inputs, written by whatever drives the car.
  float throttleInput = 0;  // 0..1
  float brakeInput = 0;     // 0..1; held at a standstill it backs the car up
  float steerInput = 0;     // -1 full left .. 1 full right
  bool handbrakeInput = false;
  bool boostInput = false;  // nitro (with useNOS) while held

  // Signed speed along the car's forward axis, km/h (negative backing up).
  float speed() const;

  void StartEngine() { engineRunning = true; }
  void KillEngine() { engineRunning = false; }
  void SetCanControl(bool state) { canControl = state; }

  void OnDestroy() override;

  static void reflect(Reflect<VehicleController>& r);
};

}  // namespace platform
