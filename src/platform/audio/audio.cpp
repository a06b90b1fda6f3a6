/*
 * Keeps the playback state of sound sources and the record of what was started, with no need of a
 * sound device. Play puts a source on the listener's list and records the start; the listener's
 * advance then moves the listed sources on by real time, and a source that ends, stops or is
 * disabled takes itself off. Paused sources stay listed. Each start draws a new play id, which is
 * how a restart is told from a sound that goes on.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

namespace {
// NaN is handled first because std::clamp would pass it through.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
// Shared by every world: worlds may run on several threads.
std::atomic<uint64_t> nextPlayId{0};
}  // namespace

void AudioClip::loadField(AudioClip& clip, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    clip = {};
  } else if (j.is_string()) {
    clip = AudioClip{j.get<std::string>(), 0};
  } else if (j.is_object()) {
    clip = {};
    for (auto& [k, v] : j.items()) {
      if (k == "name") FieldCodec<std::string>::load(clip.name, v, c);
      else if (k == "length") FieldCodec<float>::load(clip.length, v, c);
      else c.fail("unknown sound clip key '" + k + "'");
    }
    if (!(clip.length >= 0)) c.fail("a sound clip's length cannot be negative");
  } else {
    c.fail("expected a sound clip name or {\"name\", \"length\"}");
  }
}

// AudioSource -------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      pitch(other.pitch),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      ignoreListenerPause(other.ignoreListenerPause),
      mute(other.mute),
      clip_(other.clip_),
      volume_(other.volume_) {}

// Clamped on reading as well, since reflect exposes volume_ itself, past the clamp in setVolume.
float AudioSource::volume() const { return clampVolume(volume_); }

void AudioSource::setVolume(float volume) {
  if (std::isnan(volume)) return;
  volume_ = clampVolume(volume);
}

// A clip whose length was learned as 0.8 s and is set again by name with length 0 plays on and
// keeps its 0.8. A different name, or a different length above 0, stops the source.
void AudioSource::setClip(AudioClip clip) {
  // The same clip again, its length learned or not, plays on.
  if (clip.name == clip_.name && (clip.length == clip_.length || clip.length <= 0)) return;
  Stop();
  clip_ = std::move(clip);
}

// Starts over from position 0 even when already playing or paused. The source must be in a world
// and live; otherwise nothing is recorded.
void AudioSource::Play() {
  if (clip_.empty()) return;
  World* w = gameObject().world();
  if (!w) return;
  if (!isActiveAndEnabled()) {
    w->log().warning("'" + gameObject().path() + "' cannot play '" + clip_.name + "': the sound source is not active");
    return;
  }
  AudioListener& listener = w->service<AudioListener>();
  // Content names most clips without a length: the recipe has it, with a
  // sound device or without, so a one-off sound ends.
  if (clip_.length <= 0)
    if (auto r = listener.clipRecipes(*w).find(clip_.name); r != listener.clipRecipes(*w).end())
      clip_.length = recipeSeconds(r->second);
  state_ = State::Playing;
  position_ = 0;
  // Incremented before use, so the first id is 1 and 0 means never started.
  playId_ = ++nextPlayId;
  listener.add(this);
  listener.record(PlayedSound{gameObject().path(), clip_.name, w->time().realtimeSinceStartup(),
                              mute ? 0.0f : volume() * listener.volume(), loop});
}

void AudioSource::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  setStopped();
}

// Shared by Stop and by advance at the clip's end. Without a world there is no listener to leave.
void AudioSource::setStopped() {
  state_ = State::Stopped;
  position_ = 0;
  if (World* w = gameObject().world()) w->service<AudioListener>().remove(this);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing) return false;
  World* w = gameObject().world();
  // The state stays Playing under a listener pause, so the sound resumes by itself when the pause
  // lifts.
  const bool held = w && w->service<AudioListener>().paused() && !ignoreListenerPause;
  return !held;
}

void AudioSource::advance(float realSeconds, bool listenerPaused) {
  if (state_ != State::Playing || (listenerPaused && !ignoreListenerPause)) return;
  position_ += realSeconds * std::fabs(pitch);
  // A clip of unknown length never ends here; it plays until Stop.
  if (clip_.length <= 0 || position_ < clip_.length) return;
  // Keeps the overshoot: at 0.75 s of a 0.8 s clip, a step of 0.1 s lands on 0.05 s.
  if (loop) position_ = std::fmod(position_, clip_.length);
  else setStopped();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// A source that stops being live falls silent.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::reflect(Reflect<AudioSource>& r) {
  r.field("clip", &AudioSource::clip_)
      .field("volume", &AudioSource::volume_)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("pitch", &AudioSource::pitch)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::Play)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause)
      .op("Stop", &AudioSource::Stop)
      .op("SetVolume", &AudioSource::setVolume);
}

// AudioListener ------------------------------------------------------------------

void AudioListener::setVolume(float volume) {
  if (std::isnan(volume)) return;
  volume_ = clampVolume(volume);
}

int AudioListener::timesPlayed(std::string_view clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
}

void AudioListener::add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioListener::remove(AudioSource* s) { std::erase(sources_, s); }

void AudioListener::record(PlayedSound sound) {
  played_.push_back(std::move(sound));
  while (played_.size() > kMaxRecorded) played_.pop_front();
}

void AudioListener::advance(float realSeconds) {
  if (!(realSeconds > 0)) return;
  // A source reaching its end leaves the list.
  std::vector<AudioSource*> now = sources_;
  // Walks the copy because setStopped erases from sources_ during the call, which would upset a
  // loop over sources_ itself.
  for (AudioSource* s : now) s->advance(realSeconds, paused_);
}

std::string AudioListener::clipRecipesFile(World& world) {
  return (std::filesystem::path(world.templates().root()) / "sounds" / "clips.json").string();
}

const std::map<std::string, ClipRecipe>& AudioListener::clipRecipes(World& world) {
  if (!recipes_) {
    const std::string file = clipRecipesFile(world);
    std::error_code ignored;
    // Existence is checked first so that a missing file gives an empty map without the error line
    // of loadClipRecipes. The result is kept either way, so the file is looked for once per
    // listener.
    recipes_ = std::filesystem::exists(file, ignored) ? loadClipRecipes(file, world.log()) : std::map<std::string, ClipRecipe>{};
  }
  return *recipes_;
}

}  // namespace platform
