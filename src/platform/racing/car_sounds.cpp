/*
 * Keeps an engine loop and a horn loop in step with the car's state. Both sources are created
 * silent at start, and the frame update then starts, tunes and stops them from the controller's
 * values and the horn flag. Disabling the component stops both.
 */
#include "platform/racing/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

namespace {
// A touch of throttle is heard before the car picks up speed.
constexpr float kThrottleRise = 0.15f;
}  // namespace

// With the default pitches, 80 km/h out of 160 at full throttle gives 0.7 + 1.5 * 0.5 + 0.15 =
// 1.6. The throttle's share is added on top of the revs, so the result is capped at topPitch.
float CarSounds::pitchFor(float speed, float topSpeed, float throttle) const {
  // A top speed of zero counts as no revs, which avoids the division; reversing raises the pitch
  // like driving forwards.
  const float revs = topSpeed > 0 ? std::clamp(std::fabs(speed) / topSpeed, 0.0f, 1.0f) : 0.0f;
  const float t = std::clamp(throttle, 0.0f, 1.0f);
  return std::min(topPitch, idlePitch + (topPitch - idlePitch) * revs + kThrottleRise * t);
}

void CarSounds::Start() {
  car_ = gameObject().getComponent<VehicleController>();
  // An empty clip makes no source, and the null reference is then skipped by the other methods.
  if (!engineClip.empty())
    engine_ = RacingSettings::createAudioSource(gameObject(), "Engine Sound", engineClip, idleVolume, true, false, false, 1, 500);
  if (!hornClip.empty())
    horn_ = RacingSettings::createAudioSource(gameObject(), "Horn Sound", hornClip, 1, true, false, false, 1, 500);
}

void CarSounds::Update() {
  if (AudioSource* engine = engine_.get()) {
    VehicleController* car = car_.get();
    const bool running = car && car->engineRunning;
    if (running) {
      engine->pitch = pitchFor(car->speed(), car->maxspeed, car->throttleInput);
      engine->setVolume(idleVolume + (fullVolume - idleVolume) * std::clamp(car->throttleInput, 0.0f, 1.0f));
      // A paused source is not restarted here, otherwise a pause would last only one frame.
      if (!engine->isPlaying() && !engine->isPaused()) engine->Play();
    } else if (engine->isPlaying()) {
      engine->Stop();
    }
  }
  if (AudioSource* h = horn_.get()) {
    if (horn && !h->isPlaying() && !h->isPaused()) h->Play();
    // A paused horn is stopped too, so letting go during a pause leaves nothing to resume.
    if (!horn && (h->isPlaying() || h->isPaused())) h->Stop();
  }
}

void CarSounds::OnDisable() {
  if (AudioSource* engine = engine_.get()) engine->Stop();
  if (AudioSource* h = horn_.get()) h->Stop();
}

void CarSounds::reflect(Reflect<CarSounds>& r) {
  r.field("engineClip", &CarSounds::engineClip)
      .field("hornClip", &CarSounds::hornClip)
      .field("idlePitch", &CarSounds::idlePitch)
      .field("topPitch", &CarSounds::topPitch)
      .field("idleVolume", &CarSounds::idleVolume)
      .field("fullVolume", &CarSounds::fullVolume)
      .field("horn", &CarSounds::horn);
}

}  // namespace platform
