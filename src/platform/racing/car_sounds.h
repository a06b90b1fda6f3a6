#pragma once
// The driven car's sounds: the engine's loop, whose pitch follows the revs
// (here the speed's share of the top speed, as if in one long gear, lifted a
// little by the throttle) and whose volume follows the throttle, and the
// horn while `horn` is held. The engine is heard only while it runs. The
// player's input puts one on the car it drives.

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class VehicleController;

class CarSounds : public Component {
 public:
  AudioClip engineClip{"engine_loop", 0};
  AudioClip hornClip{"horn", 0};
  float idlePitch = 0.7f;  // standing still
  float topPitch = 2.2f;   // at top speed
  float idleVolume = 0.35f;
  float fullVolume = 0.8f;
  bool horn = false;

  // The engine's pitch at a speed (km/h, either way) out of a top speed,
  // with the throttle 0..1.
  float pitchFor(float speed, float topSpeed, float throttle) const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  static void reflect(Reflect<CarSounds>& r);

 private:
  Ref<VehicleController> car_;
  Ref<AudioSource> engine_;
  Ref<AudioSource> horn_;
};

}  // namespace platform
