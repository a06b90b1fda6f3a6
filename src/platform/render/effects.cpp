/*
 * Simulates particles on the CPU and hands a scene's sky, light and fog values to the shared
 * RenderSettings. Each Update() first ages, moves and removes existing particles, then turns the
 * emission rate into whole new ones through the fraction kept in owed_. Stopping only ends
 * emission, so live particles play out, while disabling also clears them.
 */
#include "platform/render/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/render_settings.h"

namespace platform {

void ParticleSystem::Play() {
  if (isActiveAndEnabled()) playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

// Only a real change counts, so repeating the current state leaves emissionSwitches_ alone.
void ParticleSystem::setEmissionEnabled(bool on) {
  if (on == emissionEnabled_) return;
  emissionEnabled_ = on;
  ++emissionSwitches_;
}

// A NaN or infinite rate is ignored and the former one stays; a negative rate becomes 0.
void ParticleSystem::setEmissionRate(float perSecond) {
  if (std::isfinite(perSecond)) emissionRate_ = perSecond > 0 ? perSecond : 0;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  particles_.clear();
  owed_ = 0;
}

// The top 24 bits fit a float exactly, so the result is at least 0 and below 1. The seed must not
// be 0, or xorshift would return 0 forever.
float ParticleSystem::random01() {
  // xorshift32: cheap, and apart from the world's random source.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
  // A lifetime of 0 counts as fully aged, which avoids dividing by zero.
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return startColor + (endColor - startColor) * t;
}

float ParticleSystem::sizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return startSize + (endSize - startSize) * t;
}

void ParticleSystem::Update() {
  const float dt = world().time().deltaTime();
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so this frame's gravity already affects the move.
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!isEmitting() || !(lifetime > 0)) {
    owed_ = 0;
    return;
  }
  // At 10 per second and 0.016 s frames, 0.16 is added each time; the seventh frame reaches 1.12,
  // emits one and keeps 0.12.
  owed_ += emissionRate() * dt;
  const Transform& t = transform();
  const Vec3 up = t.rotation() * Vec3{0, 1, 0};
  const Vec3 side = t.rotation() * Vec3{1, 0, 0};
  const Vec3 ahead = t.rotation() * Vec3{0, 0, 1};
  // The limit of 89 degrees keeps the tangent finite and positive.
  const float cone = std::tan(std::clamp(spread, 0.0f, 89.0f) * 3.14159265f / 180);
  while (owed_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
    owed_ -= 1;
    const float angle = random01() * 6.2831853f;
    // The square root spreads directions evenly over the cone's disc; without it they would crowd
    // round the axis.
    const float off = std::sqrt(random01()) * cone;
    const Vec3 dir = glm::normalize(up + (side * std::cos(angle) + ahead * std::sin(angle)) * off);
    // Lifetimes vary from 0.75 to 1.25 times the setting: 1.5 s gives 1.125 to 1.875 s.
    particles_.push_back({t.position(), dir * startSpeed, 0, lifetime * (0.75f + 0.5f * random01())});
  }
  if (owed_ > 1) owed_ = 1;  // full: no backlog bursts out later
}

void ParticleSystem::reflect(Reflect<ParticleSystem>& r) {
  r.field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("lifetime", &ParticleSystem::lifetime, atLeast(0))
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("spread", &ParticleSystem::spread)
      .field("gravity", &ParticleSystem::gravity)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("maxParticles", &ParticleSystem::maxParticles, between(0, kMaxParticles))
      .field("emissionEnabled", &ParticleSystem::emissionEnabled_)
      .field("emissionRate", &ParticleSystem::emissionRate_)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop)
      .op("SetEmissionEnabled", &ParticleSystem::setEmissionEnabled);
}

void Light::reflect(Reflect<Light>& r) {
  r.field("intensity", &Light::intensity).field("color", &Light::color).field("range", &Light::range).field("directional", &Light::directional).field("castShadows", &Light::castShadows).op("SetIntensity", &Light::setIntensity);
}

// The values are copied once, so later edits to these fields reach the renderer only when the
// component is enabled again.
void SceneLook::OnEnable() {
  RenderSettings& look = world().service<RenderSettings>();
  look.skyColor = skyColor;
  look.ambientLight = ambientLight;
  look.ambientIntensity = ambientIntensity;
  look.fog = fog;
  look.fogColor = fogColor;
  look.fogStartDistance = fogStartDistance;
  look.fogEndDistance = fogEndDistance;
}

void SceneLook::reflect(Reflect<SceneLook>& r) {
  r.field("skyColor", &SceneLook::skyColor)
      .field("ambientLight", &SceneLook::ambientLight)
      .field("ambientIntensity", &SceneLook::ambientIntensity)
      .field("fog", &SceneLook::fog)
      .field("fogColor", &SceneLook::fogColor)
      .field("fogStartDistance", &SceneLook::fogStartDistance)
      .field("fogEndDistance", &SceneLook::fogEndDistance);
}

}  // namespace platform
