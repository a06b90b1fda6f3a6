#pragma once
// The drone's flight model. Every frame it turns the Move, Rotate and
// Throttle actions into a wanted acceleration and wanted tilt; every physics
// step it turns the body towards that attitude and adds the acceleration to
// its velocity; the body does the rest (mass, drag, collisions). After each
// frame the animator's "PropellerSpeed" follows the wanted acceleration.

#include <memory>

#include "drone/DroneInput.h"
#include "platform/anim/animator.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/physics/physics.h"

namespace game {

class DroneController : public platform::Component {
 public:
  platform::Ref<platform::Rigidbody> drone;
  std::unique_ptr<DroneInput> input;
  platform::Ref<platform::Animator> animator;

  float maxMoveSpeed = 70;
  float maxThrottleSpeed = 50;
  float maxYawSpeed = 360;
  float maxTiltSpeed = 20;
  float maxRollDeg = 28;
  float maxPitchDeg = 28;
  float maxTiltDeg = 28;  // kept for the scene files; the flight does not use it
  bool hover = true;
  bool stabalizeOrientation = true;  // the same

  float roll = 0;
  float pitch = 0;
  float yaw = 0;
  platform::Vec3 changeInVelocity{0, 0, 0};

  DroneController() = default;
  // A copy from a template gets its own body, input and animator on Awake.
  DroneController(const DroneController& other);

  platform::Vec3 thrust() const;
  bool IsUpsideDown() const;
  float Orientation() const;
  float TiltRate() const { return 0; }
  // Logs the orientation (the pointer rests over the drone).
  void OnMouseOver();
  void _CalcThrust();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void reflect(platform::Reflect<DroneController>& r);
};

}  // namespace game
