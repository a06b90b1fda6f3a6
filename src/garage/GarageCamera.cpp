#include "garage/GarageCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "garage/CameraDragController.h"
#include "platform/app/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace game {

using platform::Quat;
using platform::Vec3;

GarageCamera* GarageCamera::Instance() {
  platform::World* w = platform::World::current();
  return w ? w->instance<GarageCamera>() : nullptr;
}

namespace {
// A finger swipe across the whole screen width turns xSpeed x 36 degrees:
// half a turn at the default speed of 5, on any screen size. Both axes use
// the width, so a pixel turns as far up as it does sideways.
constexpr float kSwipeDegreesPerSpeed = 36;
// Mouse: degrees per unit of the mouse axis and of speed.
constexpr float kMouseDragFactor = 0.1f;
constexpr float kPinchFactor = 0.0025f;
// How long the camera keeps steering itself after a drag or a reset.
constexpr float kSteerSeconds = 5;
constexpr float kResetZoom = 8;
constexpr float kFocusZoom = 2, kFocusMinZoom = 1, kFocusMaxZoom = 4;
}  // namespace

GarageCamera::~GarageCamera() = default;

void GarageCamera::Awake() {
  world().setInstance(this);
  if (auto* cam = gameObject().getComponent<platform::Camera>()) thisCamera = cam;
}

void GarageCamera::Start() {
  Init();
  isEditor = world().service<platform::Application>().isEditor();
}

void GarageCamera::Init() {
  if (!target) {
    world().log().error("GarageCamera on '" + gameObject().path() + "' has no target; it stays where the scene put it");
    warnedNoTarget_ = true;
    return;
  }
  platform::Transform& self = transform();
  const Vec3 targetPos = target->transform().position();
  defaultTargetPosition = currentTargetPosition = desiredTargetPosition = targetPos;
  defaultMinDistance = minDistance;
  defaultMaxDistance = maxDistance;
  distance = currentDistance = desiredDistance = glm::distance(self.position(), targetPos);

  // The orbit angles are read from where the camera sits around the target,
  // signs included, and the camera is turned to face the target from there.
  // The orbit then starts exactly at the placement: measuring the angles from
  // the camera's own axes loses their signs and ignores where it stands, and
  // the first frame threw the camera to another side of the car.
  const Vec3 toTarget = targetPos - self.position();
  const Vec3 look = glm::length(toTarget) > 1e-4f ? glm::normalize(toTarget) : self.forward();
  xDeg = std::atan2(look.x, look.z) * platform::kRad2Deg;
  yDeg = ClampAngle(std::asin(std::clamp(-look.y, -1.0f, 1.0f)) * platform::kRad2Deg, static_cast<float>(yMinLimit),
                    static_cast<float>(yMaxLimit));
  self.setRotation(platform::eulerDegrees(yDeg, xDeg, 0));
  position = self.position();
  rotation = currentRotation = desiredRotation = self.rotation();
}

void GarageCamera::LateUpdate() {
  if (!target) {
    if (!warnedNoTarget_) world().log().error("GarageCamera on '" + gameObject().path() + "' has no target");
    warnedNoTarget_ = true;
    return;
  }
  const float dt = world().time().deltaTime();

  // The target point eases toward where it was asked to go, steering or not.
  const float t = std::clamp(dt * 5.0f, 0.0f, 1.0f);
  currentTargetPosition = platform::lerpClamped(currentTargetPosition, desiredTargetPosition, t);
  target->transform().setPosition(currentTargetPosition);

  const bool pressing = CameraDragController::Instance().isPressing;
  if (pressing)
    timerResetTime = std::max(0.0f, kSteerSeconds - dt);
  else if (timerResetTime > 0)
    timerResetTime = std::max(0.0f, timerResetTime - dt);

  if (timerResetTime <= 0) {
    transform().lookAt(target->transform().position());
    return;
  }
  if (isEditor)
    mouseOrbit(pressing);
  else
    touchOrbit(pressing);
}

void GarageCamera::touchOrbit(bool pressing) {
  const auto& input = world().service<platform::Input>();
  const float step = world().time().fixedDeltaTime();
  const int touches = input.touchCount();

  if (touches > 1 && pressing) {
    const platform::Touch a = input.getTouch(0);
    const platform::Touch b = input.getTouch(1);
    prevTouchDeltaMag = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    TouchDeltaMag = glm::length(a.position - b.position);
    deltaMagDiff = prevTouchDeltaMag - TouchDeltaMag;
    // Fingers moving apart zoom in, in proportion to the current zoom.
    desiredDistance += deltaMagDiff * step * zoomRate * kPinchFactor * std::fabs(desiredDistance);
  }
  if (touches > 0 && pressing) {
    const platform::Touch first = input.getTouch(0);
    if (first.phase == platform::TouchPhase::Moved) turn(first.deltaPosition.x, first.deltaPosition.y, touchDragFactor());
  }
  apply();
}

float GarageCamera::touchDragFactor() const {
  return kSwipeDegreesPerSpeed / static_cast<float>(world().service<platform::Screen>().width());
}

void GarageCamera::mouseOrbit(bool pressing) {
  if (pressing) {
    const auto& input = world().service<platform::Input>();
    turn(input.getAxis("Mouse X"), input.getAxis("Mouse Y"), kMouseDragFactor);
  }
  apply();
}

void GarageCamera::turn(float dx, float dy, float factor) {
  // std::fmod keeps the dividend's sign: left past -360 goes on from -0.
  xDeg = std::fmod(xDeg + dx * xSpeed * factor, 360.0f);
  yDeg = ClampAngle(yDeg - dy * ySpeed * factor, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  // A drag after a focus brings the garage view back first.
  if (!isTargetReset) ResetTarget();
}

void GarageCamera::apply() {
  platform::Transform& self = transform();
  const float step = world().time().fixedDeltaTime();

  desiredRotation = platform::eulerDegrees(yDeg, xDeg, 0);
  currentRotation = self.rotation();
  rotation = platform::lerpRotation(currentRotation, desiredRotation, step * rotationSpeedMultiplier);
  self.setRotation(rotation);

  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance = platform::lerpClamped(currentDistance, desiredDistance, step * zoomDampening);

  const Quat r = platform::lerpRotation(currentRotation, desiredRotation, step * zoomDampening);
  position = target->transform().position() - (r * platform::kForward) * currentDistance - targetOffset;
  self.setPosition(position);
}

float GarageCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void GarageCamera::ResetTarget() {
  timerResetTime = kSteerSeconds;
  desiredDistance = kResetZoom;
  desiredTargetPosition = defaultTargetPosition;
  maxDistance = defaultMaxDistance;
  minDistance = defaultMinDistance;
  isTargetReset = true;
}

void GarageCamera::SetTargetAndRotation(Vec3 angles, const platform::GameObject* newTarget) {
  if (!newTarget) {
    world().log().warning("GarageCamera.SetTargetAndRotation: no target given; the view is unchanged");
    return;
  }
  isTargetReset = false;
  timerResetTime = kSteerSeconds;
  xDeg = angles.y;
  yDeg = angles.x;
  desiredTargetPosition = newTarget->transform().position();
  desiredDistance = kFocusZoom;
  maxDistance = kFocusMaxZoom;
  minDistance = kFocusMinZoom;
}

void GarageCamera::reflect(platform::Reflect<GarageCamera>& r) {
  r.field("thisCamera", &GarageCamera::thisCamera)
      .field("target", &GarageCamera::target)
      .field("targetOffset", &GarageCamera::targetOffset)
      .field("distance", &GarageCamera::distance)
      .field("maxDistance", &GarageCamera::maxDistance)
      .field("minDistance", &GarageCamera::minDistance)
      .field("xSpeed", &GarageCamera::xSpeed)
      .field("ySpeed", &GarageCamera::ySpeed)
      .field("yMinLimit", &GarageCamera::yMinLimit)
      .field("yMaxLimit", &GarageCamera::yMaxLimit)
      .field("zoomRate", &GarageCamera::zoomRate)
      .field("zoomDampening", &GarageCamera::zoomDampening)
      .field("rotationSpeedMultiplier", &GarageCamera::rotationSpeedMultiplier)
      .field("xDeg", &GarageCamera::xDeg)
      .field("yDeg", &GarageCamera::yDeg)
      .field("currentDistance", &GarageCamera::currentDistance)
      .field("desiredDistance", &GarageCamera::desiredDistance)
      .field("currentRotation", &GarageCamera::currentRotation)
      .field("desiredRotation", &GarageCamera::desiredRotation)
      .field("rotation", &GarageCamera::rotation)
      .field("position", &GarageCamera::position)
      .field("prevTouchDeltaMag", &GarageCamera::prevTouchDeltaMag)
      .field("TouchDeltaMag", &GarageCamera::TouchDeltaMag)
      .field("deltaMagDiff", &GarageCamera::deltaMagDiff)
      .field("defaultMinDistance", &GarageCamera::defaultMinDistance)
      .field("defaultMaxDistance", &GarageCamera::defaultMaxDistance)
      .field("timerResetTime", &GarageCamera::timerResetTime)
      .field("isEditor", &GarageCamera::isEditor)
      .field("updatingNewPosition", &GarageCamera::updatingNewPosition)
      .field("defaultTargetPosition", &GarageCamera::defaultTargetPosition)
      .field("currentTargetPosition", &GarageCamera::currentTargetPosition)
      .field("desiredTargetPosition", &GarageCamera::desiredTargetPosition)
      .field("isTargetReset", &GarageCamera::isTargetReset)
      .op("ResetTarget", &GarageCamera::ResetTarget);
}

}  // namespace game
