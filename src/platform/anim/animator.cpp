/*
 * Turns named float parameters into motion of the object's transform. SetFloat stores a value; at
 * each Update the first pose whose parameter matches pulls the object towards it, then each spin
 * adds a rotation to a child or to the object itself. Poses go first, so a spin on the object's
 * own transform turns on top of the glided rotation.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace platform {

void Animator::SetFloat(std::string_view name, float value) {
  if (auto it = floats_.find(name); it != floats_.end()) it->second = value;
  else floats_.emplace(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::followPoses(float dt) {
  for (const AnimatorPose& pose : poses) {
    // Both sides are rounded, so 0.6 matches a pose of value 1. A parameter never set reads 0 and
    // matches a pose of value 0; the first match in list order wins.
    if (std::lround(GetFloat(pose.parameter)) != std::lround(pose.value)) continue;
    Transform& t = transform();
    // Exponential approach: frame-rate independent and never overshoots.
    const float k = poseSeconds > 0 ? 1 - std::exp(-dt / poseSeconds) : 1.0f;
    t.setLocalPosition(glm::mix(t.localPosition(), pose.position, k));
    t.setLocalRotation(glm::slerp(t.localRotation(), pose.rotation, k));
    return;
  }
}

void Animator::Update() {
  const float dt = world().time().deltaTime();
  followPoses(dt);
  for (const AnimatorSpin& s : spins) {
    GameObject* target = s.child.empty() ? &gameObject() : gameObject().find(s.child);
    const float length = glm::length(s.axis);
    // Skips a missing child and an axis that cannot be normalised: zero, NaN or infinite.
    if (!target || !(length > 0) || !std::isfinite(length)) continue;
    // A spin without a parameter turns at its plain rate (a siren's light).
    const float scale = s.parameter.empty() ? 1.0f : GetFloat(s.parameter);
    const float degrees = s.degreesPerSecond * scale * speed * dt;
    if (!std::isfinite(degrees) || degrees == 0) continue;
    Transform& t = target->transform();
    // Wrapped so a long flight keeps its precision.
    const float turn = std::fmod(degrees, 360.0f);
    t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(turn), s.axis / length));
  }
}

void Animator::reflect(Reflect<Animator>& r) {
  r.field("spins", &Animator::spins)
      .field("speed", &Animator::speed)
      .field("poses", &Animator::poses)
      .field("poseSeconds", &Animator::poseSeconds, atLeast(0))
      .op("Play", &Animator::Play);
}

}  // namespace platform
