#include "platform/render/effects.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/render_settings.h"

namespace platform {

void ParticleSystem::Play() {
  if (isActiveAndEnabled()) playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::setEmissionEnabled(bool on) {
  if (on == emissionEnabled_) return;
  emissionEnabled_ = on;
  ++emissionSwitches_;
}

void ParticleSystem::setEmissionRate(float perSecond) {
  if (std::isfinite(perSecond)) emissionRate_ = perSecond > 0 ? perSecond : 0;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::reflect(Reflect<ParticleSystem>& r) {
  r.field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("emissionEnabled", &ParticleSystem::emissionEnabled_)
      .field("emissionRate", &ParticleSystem::emissionRate_)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop)
      .op("SetEmissionEnabled", &ParticleSystem::setEmissionEnabled);
}

void Light::reflect(Reflect<Light>& r) {
  r.field("intensity", &Light::intensity).field("color", &Light::color).field("range", &Light::range).field("directional", &Light::directional).op("SetIntensity", &Light::setIntensity);
}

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
