#pragma once
// The wheel model a car drives with: four ray-cast wheels on its Rigidbody.
//
// Each physics step every wheel casts one ray down its suspension (its own
// body ignored). A wheel on the ground pushes the body up with a spring and
// damper, and its tyre grips: drive and brakes along the wheel, side grip
// across it, both within the tyre's friction (grip × load, the side grip
// growing with the slip angle up to a peak and fading past it). Then the
// steer assists pull the car's yaw and the direction of its velocity into
// line with the wheels.
//
// Tyre forces act at the wheel, raised towards the centre of mass height
// (rollInfluence), so hard cornering leans the body a little and never tips
// it. Everything is plain sums over the four wheels in a fixed order: the
// same state and command give the same forces.

#include <array>

#include "platform/core/math.h"
#include "platform/engine/ref.h"
#include "platform/racing/behavior_presets.h"

namespace platform {

class Physics;
class Rigidbody;

// The car's wheel settings, the same for its four wheels.
struct WheelSetup {
  float radius = 0.35f;
  // Suspension travel in metres. The spring is set so the car rests at
  // mid-travel whatever its mass: a shorter travel is a stiffer car.
  float travel = 0.3f;
  float damping = 0.6f;  // share of critical damping
  float rollInfluence = 0.15f;  // 0: tyre forces act at the centre of mass height, 1: at the ground
  float rollingResistance = 0.012f;  // share of the load
};

struct VehicleWheel {
  Vec3 position{0, 0, 0};  // the wheel centre at rest, in the car's frame
  bool front = false;

  // What the last step found.
  bool grounded = false;
  float compression = 0;   // metres, 0 fully extended
  float load = 0;          // newtons the spring pushes with
  float forwardSpeed = 0;  // m/s of the wheel over the ground, along it
  float slipAngle = 0;     // radians between the wheel and its motion
  float spin = 0;          // radians turned, for the wheel's picture
  float spinRate = 0;      // radians per second
  Vec3 contact{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Ref<Rigidbody> ground;   // the body it stands on, if it moves
};

using VehicleWheels = std::array<VehicleWheel, 4>;

// What the car asks of its wheels this step.
struct DriveCommand {
  float steerAngle = 0;   // radians, front wheels; positive turns right
  float driveForce = 0;   // newtons along the car, shared by the driven wheels (negative backs up)
  float frontDrive = 0;   // share of the drive on the front wheels
  float brakeForce = 0;   // newtons, shared by the wheels on the ground
  bool handbrake = false; // locks the rear wheels and takes some of their grip
  float angularAssist = 0;  // 0..1
  float linearAssist = 0;   // 0..1
};

// What a step found about the whole car.
struct DriveState {
  int groundedWheels = 0;
  float forwardSpeed = 0;  // m/s along the car
  float slipAngle = 0;     // radians from the car's heading to its velocity, positive to the right
                           // (up to ±pi for a car sliding backwards; 0 below 1 m/s)
};

// One step of `dt` seconds: ray casts, forces on the body (for the physics
// step that follows) and the assists' velocity changes. Wheels flagged
// `front` steer; the driven ones take the drive.
DriveState stepWheels(VehicleWheels& wheels, Rigidbody& body, const Physics& physics, const WheelSetup& setup,
                      const BehaviorPreset& handling, const DriveCommand& command, float dt);

// Slip angle at which a tyre grips hardest (radians).
inline constexpr float kPeakSlipAngle = 0.1f;
// How fast the assists act: at strength 1 they take this share of the
// difference away per second.
inline constexpr float kAssistRate = 5.0f;

}  // namespace platform
