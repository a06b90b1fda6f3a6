#pragma once
// The car component of the vehicle controller: the driving values that the
// upgrades, drive modes and garage read and write, and the car's driving on
// the Rigidbody of its object.
//
// The controller only drives; whatever steers it (the player's input, the
// AI driver, a test) writes the inputs below every frame.
//
// Driving (every physics step, vehicle_dynamics.h): four ray-cast wheels at
// the wheel objects (Wheels/FrontLeft, FrontRight, RearLeft, RearRight
// unless set), a drive force of maxEngineTorque × driveRatio / wheelRadius
// that falls to nothing at maxspeed, brakes of 2 × brakeTorque / wheelRadius
// (front and rear axle) and the handling preset in force (behavior_presets.h).
// Nothing moves a kinematic body (a display car) or a car without a body.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/racing/behavior_presets.h"
#include "platform/racing/vehicle_dynamics.h"

namespace platform {

class Rigidbody;

// The car's indicator lights.
enum class Indicators { Off, Left, Right, All };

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

  // A brake that code puts on whatever the inputs and canControl say (a
  // countdown, the race's end), 0..1. Without control and without it, the car rolls.
  float brakeHold = 0;

  // The wheels, at the wheel centres. Unset ones are found by name under
  // "Wheels" when the car wakes.
  Ref<GameObject> frontLeftWheel;
  Ref<GameObject> frontRightWheel;
  Ref<GameObject> rearLeftWheel;
  Ref<GameObject> rearRightWheel;
  float wheelRadius = 0.35f;
  float suspensionTravel = 0.3f;   // metres; shorter is stiffer (the car rests at mid-travel)
  float suspensionDamping = 0.6f;  // share of critical damping
  float rollInfluence = 0.15f;     // 0 no body roll .. 1 tyre forces at the ground
  float frontDrive = 0;            // share of the drive on the front wheels: 0 rear drive, 0.5 all, 1 front
  float driveRatio = 3.5f;         // the gearing between torque and drive force
  float maxReverseSpeed = 30;      // km/h
  // Nitro (useNOS, boostInput, throttle): extra drive as a share of the
  // engine's, a higher top speed, from a tank of nitroCapacity seconds that
  // refills in nitroRefillTime seconds once the button is let go.
  float nitroForce = 0.6f;
  float nitroTopSpeedBonus = 40;   // km/h
  float nitroCapacity = 4;
  float nitroRefillTime = 15;
  // Turbo (useTurbo): this share more torque.
  float turboTorqueBonus = 0.25f;
  // The car's own handling preset, used unless the settings put one on every car.
  BehaviorName behavior;

  Indicators indicators = Indicators::Off;
  void setIndicators(Indicators state) { indicators = state; }

  // Signed speed along the car's forward axis, km/h (negative backing up).
  float speed() const;

  // The nitro tank, 0 empty .. 1 full.
  float nitroLevel() const { return nitroTank_; }
  // Nitro was burning in the last step.
  bool nitroActive() const { return nitroActive_; }
  // The preset the car drives with now, and its index in the settings'
  // list (-1 for the built-in fallback when none can be found).
  const BehaviorPreset& activeBehavior();
  int activeBehaviorIndex();
  // What the last physics step found: wheels on the ground, the slip angle
  // (degrees between heading and velocity, positive to the right), the wheels.
  int groundedWheels() const { return state_.groundedWheels; }
  float slipAngle() const;
  const VehicleWheels& wheels() const { return wheels_; }
  bool reversing() const { return reversing_; }

  void StartEngine() { engineRunning = true; }
  void KillEngine() { engineRunning = false; }
  void SetCanControl(bool state) { canControl = state; }

  // A car for showing, not driving: its body turned kinematic, the player's
  // input off, no control, engine off. For copies in a scene only (a
  // template is left unchanged, with a log line).
  static void makeDisplayOnly(GameObject& car);

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void reflect(Reflect<VehicleController>& r);

 private:
  void findWheels();
  void resolveBehavior();
  void showWheels();
  // Scene-callable setter: 0 off, 1 left, 2 right, 3 all.
  void SetIndicatorsOp(int state);

  Ref<Rigidbody> body_;
  VehicleWheels wheels_{};
  std::array<Ref<GameObject>, 4> wheelObjects_{};
  std::array<Vec3, 4> wheelRestPositions_{};
  std::array<Quat, 4> wheelRestRotations_{};
  bool hasWheels_ = false;
  DriveState state_;
  float steerAngle_ = 0;  // radians, what the front wheels were turned to
  bool reversing_ = false;
  float nitroTank_ = 1;
  bool nitroActive_ = false;

  BehaviorPreset preset_;
  int presetIndex_ = -1;
  bool presetResolved_ = false;
  uint64_t presetRevision_ = 0;
  std::string presetFor_;  // the car's own preset name it was resolved for
};

}  // namespace platform
