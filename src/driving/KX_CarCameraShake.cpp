/*
 * Each frame turns the player car's speed into a random offset for an object under the camera, and
 * the car's damage into a particle switch. Both components find their scene partners in Start and
 * test them again in Update, so a missing one just skips the frame. The car's rigid body is looked
 * up later, on the first frame the camera has a car.
 */
#include "driving/KX_CarCameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_rules.h"
#include "platform/render/effects.h"

namespace game {

float KX_CarCameraShake::radiusAt(float speed) const {
  // At the default 0, 0.1 and 100, a speed of 50 gives t = 0.5 and a radius of 0.05. A threshold
  // of zero or less gives the full radius instead of dividing by zero.
  const float t = speedThreshold > 0 ? std::clamp(speed / speedThreshold, 0.0f, 1.0f) : 1.0f;
  return minShakeAmount + (maxShakeAmount - minShakeAmount) * t;
}

void KX_CarCameraShake::Start() {
  carCamera = gameObject().getComponentInParent<platform::KX_CarCamera>();
  // Each target is measured from this fixed rest point, so the jitter cannot add up into a drift.
  initialPosition = transform().localPosition();
}

void KX_CarCameraShake::Update() {
  platform::KX_CarCamera* camera = carCamera.get();
  if (!camera || !camera->playerCar) return;
  if (!carRigid) carRigid = camera->playerCar->getComponent<platform::Rigidbody>();
  platform::Rigidbody* body = carRigid.get();
  if (!body) return;
  const float radius = radiusAt(glm::length(body->velocity()));
  // A point inside the unit sphere, every one as likely.
  platform::Vec3 p;
  do {
    p = {jitter_.range(-1.0f, 1.0f), jitter_.range(-1.0f, 1.0f), jitter_.range(-1.0f, 1.0f)};
  } while (glm::dot(p, p) > 1);
  const platform::Vec3 target = initialPosition + p * radius;
  // Closes part of the gap: 16 % in a 0.016 s frame. The clamp stops a frame longer than 0.1 s
  // from overshooting.
  const float k = std::clamp(world().time().deltaTime() * 10, 0.0f, 1.0f);
  const platform::Vec3 current = transform().localPosition();
  transform().setLocalPosition(current + (target - current) * k);
}

void KX_CarCameraShake::reflect(platform::Reflect<KX_CarCameraShake>& r) {
  r.field("carCamera", &KX_CarCameraShake::carCamera)
      .field("carRigid", &KX_CarCameraShake::carRigid)
      .field("maxShakeAmount", &KX_CarCameraShake::maxShakeAmount, platform::atLeast(0))
      .field("minShakeAmount", &KX_CarCameraShake::minShakeAmount, platform::atLeast(0))
      .field("speedThreshold", &KX_CarCameraShake::speedThreshold, platform::above(0))
      .field("initialPosition", &KX_CarCameraShake::initialPosition);
}

void KX_EngineSmoke::Start() {
  playerHandler = gameObject().getComponentInParent<platform::PlayerVehicle>();
  particles = gameObject().getComponent<platform::ParticleSystem>();
}

void KX_EngineSmoke::Update() {
  platform::PlayerVehicle* car = playerHandler.get();
  platform::ParticleSystem* smoke = particles.get();
  if (!car || !smoke) return;
  const bool want = car->damage >= world().service<platform::RaceRules>().damage.smoke;
  if (smoke->emissionEnabled() != want) smoke->setEmissionEnabled(want);
}

void KX_EngineSmoke::reflect(platform::Reflect<KX_EngineSmoke>& r) {
  r.field("playerHandler", &KX_EngineSmoke::playerHandler).field("particles", &KX_EngineSmoke::particles);
}

}  // namespace game
