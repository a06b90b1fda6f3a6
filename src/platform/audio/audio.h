#pragma once
// Sound: clips, sound sources and the listener.
//
// Headless there is no sound device: a playing source only advances its
// playback position with real time (times its pitch), and the listener
// records every sound started, so tests and the scenario runner can check
// what the player would have heard. With a device (sound_device.h) the same
// happens, and the device plays what the listener holds.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/clip_synth.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class AudioListener;

// A sound asset. Headless, a clip is its name and its length.
struct AudioClip {
  std::string name;
  // Seconds; 0 takes the length of the clip's recipe as it starts, and a
  // clip without one plays until stopped.
  float length = 0;

  bool empty() const { return name.empty(); }
  // "engine_start" or {"name": "engine_start", "length": 1.5}
  static void loadField(AudioClip& clip, const Json& j, LoadContext& c);
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // Settings only: a copy starts silent.
  AudioSource(const AudioSource& other);

  const AudioClip& clip() const { return clip_; }
  // A new clip stops what was playing.
  void setClip(AudioClip clip);
  // Kept in 0..1.
  float volume() const;
  void setVolume(float volume);

  bool loop = false;
  // Starts playing each time it becomes live.
  bool playOnAwake = true;
  float pitch = 1;
  float minDistance = 1;
  float maxDistance = 500;
  // Keeps playing while the listener is paused (menu music over a paused game).
  bool ignoreListenerPause = false;
  bool mute = false;

  // From the start of the clip. Nothing without a clip or while not live.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Playing and not held by a pause (its own or the listener's).
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Playback position in seconds.
  float time() const { return position_; }
  // Different for every start of every source, so a sound device can tell a
  // restart from a sound that goes on.
  uint64_t playId() const { return playId_; }
  void OnEnable() override;
  void OnDisable() override;
  static void reflect(Reflect<AudioSource>& r);

 private:
  friend class AudioListener;
  enum class State { Stopped, Playing, Paused };
  void setStopped();
  // Headless playback: moves the position on by real seconds.
  void advance(float realSeconds, bool listenerPaused);

  AudioClip clip_;
  float volume_ = 1;
  State state_ = State::Stopped;
  float position_ = 0;
  uint64_t playId_ = 0;
};

// One sound start, as the headless listener heard it.
struct PlayedSound {
  std::string object;  // path of the source's object
  std::string clip;
  double realTime = 0;
  float volume = 0;    // the source's volume times the listener's
  bool loop = false;
};

// The ears of the game: overall volume and pause, and (headless) the record
// of what played.
class AudioListener {
 public:
  float volume() const { return volume_; }
  void setVolume(float volume);
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }

  // Sounds started, oldest first (the oldest are dropped past kMaxRecorded).
  static constexpr size_t kMaxRecorded = 4096;
  const std::deque<PlayedSound>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }
  // How many times a clip was started since the last clear.
  int timesPlayed(std::string_view clip) const;
  // Sources that are playing or paused now.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // Once a frame (installServices sets this up): playback moves on.
  void advance(float realSeconds);

  // The content's clip recipes (sounds/clips.json), read on first use; a
  // world without the file has none.
  const std::map<std::string, ClipRecipe>& clipRecipes(World& world);
  static std::string clipRecipesFile(World& world);

 private:
  friend class AudioSource;
  void add(AudioSource* s);
  void remove(AudioSource* s);
  void record(PlayedSound sound);

  float volume_ = 1;
  bool paused_ = false;
  std::vector<AudioSource*> sources_;
  std::deque<PlayedSound> played_;
  std::optional<std::map<std::string, ClipRecipe>> recipes_;
};

}  // namespace platform
