#pragma once
// Particle effects and lights.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {

// One particle, in world space.
struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
};

// A particle effect (smoke, sparks, the stars' glow). While it emits, new
// particles leave its object's position along its up axis (within `spread`
// degrees), fall or rise with `gravity`, grow from startSize to endSize and
// fade from startColor to endColor over their lifetime; the renderer draws
// them as soft round billboards. The particles' scatter has its own random
// source, so effects never change the game's draws.
class ParticleSystem : public Component {
 public:
  // Particles each file may ask for: this many systems of at most
  // kMaxParticles each.
  static constexpr int kMaxPerFile = 64;
  static constexpr int kMaxParticles = 10000;

  // Starts playing each time it becomes live.
  bool playOnAwake = true;
  float lifetime = 1.5f;  // seconds
  float startSpeed = 1.5f;  // metres per second
  float spread = 20;        // degrees off the up axis
  float gravity = 0;        // metres per second squared, upward positive
  float startSize = 0.3f;   // metres across
  float endSize = 0.6f;
  Vec4 startColor{1, 1, 1, 0.8f};
  Vec4 endColor{1, 1, 1, 0};
  int maxParticles = 200;

  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle now.
  Vec4 colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  void Update() override;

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
  float random01();

  bool playing_ = false;
  bool emissionEnabled_ = true;
  float emissionRate_ = 10;
  int emissionSwitches_ = 0;
  std::vector<Particle> particles_;
  float owed_ = 0;  // particles due but not yet emitted
  uint32_t seed_ = 0x9E3779B9u;
};

class Light : public Component {
 public:
  float intensity = 1;
  Vec4 color{1, 1, 1, 1};
  float range = 10;
  // A sun: lights the whole scene from its object's forward axis; range
  // does not apply. Otherwise a lamp at its object's position.
  bool directional = false;
  // A sun that casts no shadows saves the renderer its shadow maps (the
  // showroom's key light: the cars' soft shadows under them are enough).
  bool castShadows = true;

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
