#pragma once
// Effects of the driving scene. The camera shake jitters its object (inside
// the driving camera) around where it rests, the wider the faster the
// player's car goes, smoothed so it settles back at a standstill. The engine
// smoke emits while the car's damage is at or above the race rules' smoke
// level (damage.smoke in racing/race.json, 60 as shipped).

#include "platform/core/random.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class KX_CarCamera;
class ParticleSystem;
class PlayerVehicle;
class Rigidbody;
}  // namespace platform

namespace game {

class KX_CarCameraShake : public platform::Component {
 public:
  platform::Ref<platform::KX_CarCamera> carCamera;
  platform::Ref<platform::Rigidbody> carRigid;
  float maxShakeAmount = 0.1f;
  float minShakeAmount = 0;
  float speedThreshold = 100;  // world units per second
  platform::Vec3 initialPosition{0, 0, 0};

  // The jitter's radius at a speed.
  float radiusAt(float speed) const;

  void Start() override;
  void Update() override;
  static void reflect(platform::Reflect<KX_CarCameraShake>& r);

 private:
  // Apart from the game's random source: the jitter is for the eye only.
  platform::Random jitter_{0x5ca1ab1e};
};

class KX_EngineSmoke : public platform::Component {
 public:
  platform::Ref<platform::PlayerVehicle> playerHandler;
  platform::Ref<platform::ParticleSystem> particles;

  void Start() override;
  void Update() override;
  static void reflect(platform::Reflect<KX_EngineSmoke>& r);
};

}  // namespace game
