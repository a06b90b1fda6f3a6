#include "platform/racing/vehicle_dynamics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Share of the tyre's friction the side grip uses at slip angle `a`.
float sideGripShare(float a, float slideGrip) {
  a = std::fabs(a);
  if (a <= kPeakSlipAngle) return a / kPeakSlipAngle;
  const float past = std::min(1.0f, (a - kPeakSlipAngle) / (2 * kPeakSlipAngle));
  return 1.0f + (slideGrip - 1.0f) * past;
}
}  // namespace

DriveState stepWheels(VehicleWheels& wheels, Rigidbody& body, const Physics& physics, const WheelSetup& setup,
                      const BehaviorPreset& handling, const DriveCommand& command, float dt) {
  DriveState state;
  const Transform& t = body.transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  const Vec3 up = rotation * kUp;
  const Vec3 forward = rotation * kForward;
  const Vec3 right = rotation * kRight;
  const Vec3 centre = position + rotation * body.centerOfMass;
  const float mass = std::max(body.mass, 1.0f);
  const float gravity = std::max(glm::length(physics.gravity()), 0.1f);
  const float travel = std::max(setup.travel, 0.01f);
  const float radius = std::max(setup.radius, 0.01f);

  // The spring holds a quarter of the car at mid-travel.
  const float stiffness = mass * gravity / (4 * travel * 0.5f);
  const float damper = 2 * setup.damping * std::sqrt(stiffness * mass / 4);
  const float rayLength = travel + radius;

  // Suspension -----------------------------------------------------------------
  float totalLoad = 0;
  int groundedFront = 0, groundedRear = 0;
  for (VehicleWheel& w : wheels) {
    const Vec3 origin = position + rotation * (w.position + kUp * (travel * 0.5f));
    RaycastHit hit;
    const bool wasGrounded = w.grounded;
    w.grounded = physics.Raycast(origin, -up, rayLength, &hit, &body);
    if (!w.grounded) {
      w.compression = 0;
      w.load = 0;
      w.ground = nullptr;
      continue;
    }
    const float compression = rayLength - hit.distance;
    const float rate = wasGrounded ? (compression - w.compression) / dt : 0;
    float force = stiffness * compression + damper * rate;
    if (compression > travel) force += 8 * stiffness * (compression - travel);  // the bump stop
    w.compression = compression;
    w.load = std::max(force, 0.0f);
    w.contact = hit.point;
    w.normal = hit.normal;
    w.ground = hit.rigidbody;
    totalLoad += w.load;
    (w.front ? groundedFront : groundedRear) += 1;
  }
  state.groundedWheels = groundedFront + groundedRear;

  // Tyres ------------------------------------------------------------------------
  const Quat steer = glm::angleAxis(command.steerAngle, up);
  const float tractionControl = std::clamp(handling.tractionControl, 0.0f, 1.0f);
  for (VehicleWheel& w : wheels) {
    if (!w.grounded) {
      w.slipAngle = 0;
      w.spinRate *= 0.99f;  // a wheel in the air runs down slowly
      w.spin = std::fmod(w.spin + w.spinRate * dt, 6.2831853f);
      continue;
    }
    const Vec3 n = w.normal;
    const Vec3 heading = w.front ? steer * forward : forward;
    Vec3 along = heading - n * glm::dot(heading, n);
    const float alongLength = glm::length(along);
    if (alongLength < 1e-4f) continue;  // the wheel stands on a wall
    along /= alongLength;
    const Vec3 across = glm::cross(n, along);

    Vec3 velocity = body.pointVelocity(w.contact);
    if (Rigidbody* ground = w.ground.get()) velocity -= ground->pointVelocity(w.contact);
    const float vAlong = glm::dot(velocity, along);
    const float vAcross = glm::dot(velocity, across);
    w.forwardSpeed = vAlong;
    w.spinRate = vAlong / radius;
    w.spin = std::fmod(w.spin + w.spinRate * dt, 6.2831853f);

    // The mass this wheel carries, and what it takes to stop its motion this step.
    const float share = totalLoad > 0 ? mass * w.load / totalLoad : mass / 4;
    const float stopAlong = std::fabs(vAlong) * share / dt;
    const float stopAcross = std::fabs(vAcross) * share / dt;

    float grip = w.front ? handling.gripFront : handling.gripRear;
    const bool locked = command.handbrake && !w.front;
    if (locked) grip *= handling.handbrakeGrip;
    const float friction = grip * w.load;

    // Side grip from the slip angle, never more than stops the slide.
    w.slipAngle = std::atan2(vAcross, std::max(std::fabs(vAlong), 0.1f));
    float side = std::min(sideGripShare(w.slipAngle, handling.slideGrip) * friction, stopAcross);
    side = -sign(vAcross) * side;

    // Drive along the wheel; traction control keeps back what the side grip needs.
    float drive = 0;
    const float axleShare = w.front ? command.frontDrive : 1 - command.frontDrive;
    const int onAxle = w.front ? groundedFront : groundedRear;
    if (onAxle > 0 && axleShare > 0) {
      drive = command.driveForce * axleShare / static_cast<float>(onAxle);
      if (friction > 0) {
        const float used = std::min(1.0f, std::fabs(side) / friction);
        const float keep = 1 + (std::sqrt(1 - used * used) - 1) * tractionControl;
        const float limit = friction * keep;
        drive = std::clamp(drive, -limit, limit);
      }
    }
    // Brakes, a locked wheel and rolling resistance oppose the motion, at most stopping it.
    float resist = command.brakeForce / static_cast<float>(state.groundedWheels) + setup.rollingResistance * w.load;
    if (locked) resist += friction;
    float longitudinal = drive - sign(vAlong) * std::min(resist, stopAlong);
    longitudinal = std::clamp(longitudinal, -friction, friction);
    const float sideLimit = std::sqrt(std::max(0.0f, friction * friction - longitudinal * longitudinal));
    side = std::clamp(side, -sideLimit, sideLimit);
    if (locked) w.spinRate = 0;

    // On the suspension's line, raised towards the centre of mass height.
    const float lift = glm::dot(centre - w.contact, up) * (1 - std::clamp(setup.rollInfluence, 0.0f, 1.0f));
    const Vec3 at = w.contact + up * lift;
    body.AddForceAtPosition(up * w.load + along * longitudinal + across * side, at);
  }

  // The car as a whole, and the assists --------------------------------------------
  Vec3 velocity = body.velocity();
  const Vec3 flat = velocity - up * glm::dot(velocity, up);
  const float vForward = glm::dot(flat, forward);
  state.forwardSpeed = glm::dot(velocity, forward);
  if (glm::length(flat) > 1.0f) state.slipAngle = std::atan2(glm::dot(flat, right), vForward);
  if (state.groundedWheels >= 2 && vForward > 2.0f) {
    if (command.angularAssist > 0) {
      // Yaw towards what the wheels ask for on this path, no faster than the tyres can hold.
      float frontZ = 0, rearZ = 0;
      int fronts = 0;
      for (const VehicleWheel& w : wheels) {
        (w.front ? frontZ : rearZ) += w.position.z;
        fronts += w.front ? 1 : 0;
      }
      const int rears = static_cast<int>(wheels.size()) - fronts;
      const float wheelbase =
          fronts && rears ? std::max(0.5f, frontZ / static_cast<float>(fronts) - rearZ / static_cast<float>(rears)) : 2.5f;
      const float grip = 0.5f * (handling.gripFront + handling.gripRear);
      const float most = grip * gravity / vForward;
      const float target = std::clamp(vForward * std::tan(command.steerAngle) / wheelbase, -most, most);
      const Vec3 spin = body.angularVelocity();
      const float yaw = glm::dot(spin, up);
      const float k = std::min(1.0f, command.angularAssist * kAssistRate * dt);
      body.setAngularVelocity(spin + up * ((target - yaw) * k));
    }
    if (command.linearAssist > 0 && std::fabs(state.slipAngle) < 1.4f) {
      // The velocity turned towards the heading, keeping its size.
      const float k = std::min(1.0f, command.linearAssist * kAssistRate * dt);
      body.setVelocity(glm::angleAxis(-state.slipAngle * k, up) * velocity);
    }
  }
  return state;
}

}  // namespace platform
