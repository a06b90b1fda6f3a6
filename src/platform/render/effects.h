#pragma once
// Particle effects and lights.

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {

// A particle effect (smoke, sparks, the stars' glow). Headless it keeps its
// state only: whether it plays, and whether and how fast it emits.
class ParticleSystem : public Component {
 public:
  // Starts playing each time it becomes live.
  bool playOnAwake = true;

  // Nothing while not live.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Playing with emission on: new particles appear.
  bool isEmitting() const { return playing_ && emissionEnabled_ && emissionRate_ > 0; }

  bool emissionEnabled() const { return emissionEnabled_; }
  void setEmissionEnabled(bool on);
  // Particles per second, not below 0.
  float emissionRate() const { return emissionRate_ > 0 ? emissionRate_ : 0; }
  void setEmissionRate(float perSecond);
  // How many times the emission switch was actually flipped (headless record).
  int emissionSwitches() const { return emissionSwitches_; }

  void OnEnable() override;
  void OnDisable() override;
  static void reflect(Reflect<ParticleSystem>& r);

 private:
  bool playing_ = false;
  bool emissionEnabled_ = true;
  float emissionRate_ = 10;
  int emissionSwitches_ = 0;
};

class Light : public Component {
 public:
  float intensity = 1;
  Vec4 color{1, 1, 1, 1};
  float range = 10;
  // A sun: lights the whole scene from its object's forward axis; range
  // does not apply. Otherwise a lamp at its object's position.
  bool directional = false;

  void setIntensity(float v) { intensity = v; }
  static void reflect(Reflect<Light>& r);
};

// A scene's sky, ambient light and fog: put into the renderer's settings
// when the scene starts (every shipped scene has one, so a scene never
// inherits the look of the one before).
class SceneLook : public Component {
 public:
  Vec4 skyColor{0.53f, 0.71f, 0.92f, 1};
  Vec4 ambientLight{0.2f, 0.2f, 0.2f, 1};
  float ambientIntensity = 1;
  bool fog = false;
  Vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;

  void OnEnable() override;
  static void reflect(Reflect<SceneLook>& r);
};

}  // namespace platform
