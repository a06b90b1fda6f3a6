/*
 * Flies a drone's rigid body from player input. Update turns the sticks into target angles and an
 * acceleration, FixedUpdate applies both at each physics step, and LateUpdate drives the propeller
 * animation from the same acceleration. The input object is made in Awake, switched with the
 * component and disposed of in OnDestroy; the methods that use it test for it first.
 */
#include "drone/DroneController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace game {

using platform::Quat;
using platform::Vec3;

namespace {
// angleAxis takes radians and expects an axis of unit length.
Quat about(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
}  // namespace

// Copies the settings only. The input object has a single owner and cannot be shared, so a copy
// makes its own in Awake, where it also finds its own body and animator.
DroneController::DroneController(const DroneController& other)
    : Component(other),
      maxMoveSpeed(other.maxMoveSpeed),
      maxThrottleSpeed(other.maxThrottleSpeed),
      maxYawSpeed(other.maxYawSpeed),
      maxTiltSpeed(other.maxTiltSpeed),
      maxRollDeg(other.maxRollDeg),
      maxPitchDeg(other.maxPitchDeg),
      maxTiltDeg(other.maxTiltDeg),
      hover(other.hover),
      stabalizeOrientation(other.stabalizeOrientation) {}

void DroneController::Awake() {
  drone = gameObject().getComponent<platform::Rigidbody>();
  input = std::make_unique<DroneInput>(&platform::installInputActions(world()));
  animator = gameObject().getComponent<platform::Animator>();
}

void DroneController::OnEnable() {
  if (input) input->Drone().Enable();
}

void DroneController::OnDisable() {
  if (input) input->Drone().Disable();
}

void DroneController::OnDestroy() {
  if (input) input->Dispose();
  // Emptied after disposal, so a later Update or OnDisable finds no input and returns.
  input.reset();
}

void DroneController::Update() {
  if (!input) return;
  const float dt = world().time().deltaTime();
  DroneActions actions = input->Drone();
  const platform::Vec2 m = actions.Move().ReadValue<platform::Vec2>();
  const float r = actions.Rotate().ReadValue<float>();
  const float t = actions.Throttle().ReadValue<float>();

  // Yaw builds up over time, so the heading stays when the stick is released: at a top rate of 90,
  // half a second of full stick adds 45 degrees. Roll and pitch are set straight from the stick
  // and return to zero with it.
  yaw += r * maxYawSpeed * dt;
  roll = m.x * maxRollDeg;
  pitch = m.y * maxPitchDeg;

  const platform::Transform& tr = transform();
  const Vec3 right = tr.right(), forward = tr.forward();
  // Only the axes' horizontal parts: the stick never lifts or sinks the drone.
  changeInVelocity = Vec3(maxMoveSpeed * (m.x * right.x + m.y * forward.x), 0,
                          maxMoveSpeed * (m.x * right.z + m.y * forward.z));
  // Throttle pushes along the drone's own up axis, so a tilted drone is also driven sideways.
  changeInVelocity += maxThrottleSpeed * t * tr.up();
  // Cancels gravity: with -9.81 on y this adds 9.81 upwards. It applies only when the body feels
  // gravity, as otherwise the drone would climb by itself.
  if (hover && drone && drone->useGravity) changeInVelocity -= platform::physicsOf(world()).gravity();
}

void DroneController::FixedUpdate() {
  if (!drone) return;
  const float h = world().time().fixedDeltaTime();
  // Removes any spin, such as from a collision, so the rotation set below alone decides how the
  // drone turns.
  drone->setAngularVelocity(drone->angularVelocity() * 0.0f);
  // The rightmost turn applies first: pitch, then roll, then yaw about the vertical, so the lean
  // keeps its meaning at any heading. The negative z axis makes a positive roll tip the drone
  // towards +x.
  const Quat wanted = about(yaw, platform::kUp) * about(roll, Vec3(0, 0, -1)) * about(pitch, platform::kRight);
  platform::Transform& tr = transform();
  // Turns a fraction of what remains: a speed of 5 and a step of 0.02 s cover a tenth of it each
  // step.
  tr.setLocalRotation(platform::slerpRotation(tr.localRotation(), wanted, maxTiltSpeed * h));
  // Despite its name, changeInVelocity is a rate per second: 5 over a 0.02 s step adds 0.1.
  // Several steps within one frame use the same value.
  drone->setVelocity(drone->velocity() + changeInVelocity * h);
}

void DroneController::LateUpdate() {
  if (!animator) return;
  const float dt = world().time().deltaTime();
  const float size = glm::length(changeInVelocity);
  // Grows with the square of the acceleration: 10 in a 0.016 s frame gives 1.6, and from 25 on it
  // is held at 10.
  animator->SetFloat("PropellerSpeed", std::clamp(dt * size * size, -10.0f, 10.0f));
}

// Force as mass times acceleration; zero without a body.
Vec3 DroneController::thrust() const { return (drone ? drone->mass : 0.0f) * changeInVelocity; }

// The cosine of the tilt from vertical: 1 upright, 0 on its side, -1 inverted. Exactly on its side
// does not count as upside down.
float DroneController::Orientation() const { return glm::dot(transform().up(), platform::kUp); }

bool DroneController::IsUpsideDown() const { return Orientation() < 0; }

void DroneController::OnMouseOver() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(Orientation()));
  world().log().info(buf);
}

void DroneController::_CalcThrust() {
  const Vec3 g = platform::physicsOf(world()).gravity();
  // The tilt whose thrust would both hold the drone up and push it sideways at maxMoveSpeed, taken
  // as an acceleration: 9.81 against a gravity of -9.81 gives 45 degrees and a magnitude of about
  // 13.87.
  const float angle = std::atan2(maxMoveSpeed, -g.y) * 180.0f / 3.1415927f;
  const float magnitude = std::sqrt(maxMoveSpeed * maxMoveSpeed + g.y * g.y);
  char buf[160];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f) : angle %g magnitude %g", static_cast<double>(maxMoveSpeed),
                static_cast<double>(-g.y), static_cast<double>(angle), static_cast<double>(magnitude));
  world().log().info(buf);
}

void DroneController::reflect(platform::Reflect<DroneController>& r) {
  r.field("maxMoveSpeed", &DroneController::maxMoveSpeed, platform::atLeast(0))
      .field("maxThrottleSpeed", &DroneController::maxThrottleSpeed, platform::atLeast(0))
      .field("maxYawSpeed", &DroneController::maxYawSpeed, platform::atLeast(0))
      .field("maxTiltSpeed", &DroneController::maxTiltSpeed, platform::atLeast(0))
      .field("maxRollDeg", &DroneController::maxRollDeg, platform::atLeast(0))
      .field("maxPitchDeg", &DroneController::maxPitchDeg, platform::atLeast(0))
      .field("maxTiltDeg", &DroneController::maxTiltDeg, platform::atLeast(0))
      .field("hover", &DroneController::hover)
      .field("stabalizeOrientation", &DroneController::stabalizeOrientation)
      .op("_CalcThrust", &DroneController::_CalcThrust)
      .op("OnMouseOver", &DroneController::OnMouseOver);
}

}  // namespace game
