/*
 * Sets the camera's pose once a frame from the car's, by the rule cameraMode selects. The in-car
 * view copies the car's pose and returns early; the other two work out a wanted position and share
 * one easing step. placed_ ties the methods together: ChangeCamera clears it, so the next
 * LateUpdate that finds a car jumps instead of easing.
 */
#include "platform/racing/KX_CarCamera.h"

#include "platform/render/car_model.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace platform {

void KX_CarCamera::ChangeCamera() {
  switch (cameraMode) {
    case CameraMode::TPS: cameraMode = CameraMode::FPS; break;
    case CameraMode::FPS: cameraMode = CameraMode::TOP; break;
    default: cameraMode = CameraMode::TPS; break;
  }
  placed_ = false;
}

void KX_CarCamera::LateUpdate() {
  GameObject* car = playerCar.get();
  if (!car) {
    car = world().findWithTag("Player");
    if (!car) return;
    playerCar = car;
  }
  const Transform& at = car->transform();
  Transform& me = transform();
  const Vec3 carPos = at.position();

  if (cameraMode == CameraMode::FPS) {
    // A car made by code seats the driver in its own cabin.
    const CarBody* body = car->getComponentInChildren<CarBody>();
    me.setPosition(at.transformPoint(body ? driverEye(*body) : fpsOffset));
    me.setRotation(at.rotation());
    placed_ = true;
    return;
  }

  // The car's heading on the ground: a car on its roof still has a behind.
  Vec3 ahead = at.forward();
  ahead.y = 0;
  // A car pointing straight up or down has no heading on the ground, and normalising a zero vector
  // would give NaN.
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;

  const bool top = cameraMode == CameraMode::TOP;
  const Vec3 wanted = top ? carPos + Vec3{0, topHeight, 0} : carPos - ahead * distance + Vec3{0, height, 0};
  const float dt = world().time().deltaTime();
  // At rate 6 and 1/60 s this is 1 - e^-0.1, about 0.095 of the gap. The clamp makes a negative
  // rate hold still rather than drift away.
  const float share = placed_ ? std::clamp(1 - std::exp(-followRate * dt), 0.0f, 1.0f) : 1;
  me.setPosition(me.position() + (wanted - me.position()) * share);
  placed_ = true;
  // Looking straight down, world up would lie along the view, so the heading serves as up.
  if (top)
    me.lookAt(carPos, ahead);
  else
    me.lookAt(carPos + Vec3{0, lookHeight, 0});
}

void KX_CarCamera::reflect(Reflect<KX_CarCamera>& r) {
  r.field("playerCar", &KX_CarCamera::playerCar)
      .field("cameraMode", &KX_CarCamera::cameraMode)
      .field("distance", &KX_CarCamera::distance)
      .field("height", &KX_CarCamera::height)
      .field("lookHeight", &KX_CarCamera::lookHeight)
      .field("followRate", &KX_CarCamera::followRate)
      .field("fpsOffset", &KX_CarCamera::fpsOffset)
      .field("topHeight", &KX_CarCamera::topHeight)
      .op("ChangeCamera", &KX_CarCamera::ChangeCamera);
}

}  // namespace platform
