#pragma once
// The racing framework's global settings, reached as
// world.service<RacingSettings>(). The defaults (no test money, no music,
// no click sound) are what a game without the settings file gets.
//
// Content file content/racing/settings.json (every key optional):
//
//   { "testMoney": false,
//     "garageSoundtracks": ["garage_theme_a", {"name": "garage_theme_b", "length": 142.5}],
//     "buttonClick": "button_click",
//     "overrideBehavior": false, "behaviorSelectedIndex": 1,
//     "behaviors": [{"name": "comfort", "gripFront": 1.3, ...}, ...] }
//
// Clips are written as AudioClip accepts them: a name, or {"name", "length"}.
// The handling presets and their fields are described in behavior_presets.h;
// without "behaviors" the built-in ones are used.
//
// Also home of the framework's sound-source helper, createAudioSource.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"
#include "platform/racing/behavior_presets.h"

namespace platform {

class RacingSettings {
 public:
  bool testMoney = false;                    // the garage fills the coins for testing
  std::vector<AudioClip> garageSoundtracks;  // one is picked at random in the garage
  AudioClip buttonClick;

  // Handling presets. With overrideBehavior every car drives with
  // behaviors[behaviorSelectedIndex]; without, each with its own.
  // Change them through selectBehaviorPreset, which tells the cars.
  bool overrideBehavior = false;
  int behaviorSelectedIndex = 1;
  std::vector<BehaviorPreset> behaviors = builtInBehaviorPresets();
  // Raised when the preset in force may have changed (a selection, new settings).
  Signal<> behaviorChanged;

  // Goes up with every such change: a car re-reads its preset when it differs.
  uint64_t behaviorRevision() const { return behaviorRevision_; }
  // Counts the change and raises behaviorChanged (listeners guarded by `log`).
  void notifyBehaviorChanged(Log& log);
  // Takes the values of newly read settings, keeping the listeners and the
  // count, and tells of the change.
  void replaceWith(const RacingSettings& loaded, Log& log);

  static void fields(Fields<RacingSettings>& f) {
    f.field("testMoney", &RacingSettings::testMoney)
        .field("garageSoundtracks", &RacingSettings::garageSoundtracks)
        .field("buttonClick", &RacingSettings::buttonClick)
        .field("overrideBehavior", &RacingSettings::overrideBehavior)
        .field("behaviorSelectedIndex", &RacingSettings::behaviorSelectedIndex)
        .field("behaviors", &RacingSettings::behaviors);
  }

  // Puts a sound on `on`: a new child object named `name` at its position,
  // carrying an AudioSource with the given clip, volume, looping and
  // distances. With playNow it plays at once (or as soon as `on` becomes
  // active) and again each time it is re-activated. With destroyWhenFinished
  // the child object goes away once the sound has played and stopped. Null
  // (and a log line) for an object outside a scene: templates are never changed.
  static AudioSource* createAudioSource(GameObject& on, const std::string& name, const AudioClip& clip, float volume, bool loop,
                                        bool playNow, bool destroyWhenFinished, float minDistance, float maxDistance);

 private:
  uint64_t behaviorRevision_ = 0;
};

// Destroys its object once the AudioSource beside it has sounded and fallen
// silent (a pause does not count). Put there by createAudioSource.
class DestroyWhenSilent : public Component {
 public:
  DestroyWhenSilent() = default;
  // A copy has not heard its own source yet.
  DestroyWhenSilent(const DestroyWhenSilent& other) : Component(other) {}
  void Update() override;

 private:
  bool heard_ = false;
};

inline constexpr const char* kRacingSettingsFile = "racing/settings";

// Reads <content>/<name>.json. Throws ContentError naming the file and key
// (for a preset: its place in the list, its name and the field).
RacingSettings readRacingSettings(World& world, const std::string& name = kRacingSettingsFile);
// Reads the settings and installs them as world.service<RacingSettings>().
// A broken file is logged and the installed settings stay as they were.
// Settings already installed are updated in place, so behaviorChanged keeps
// its listeners, and it is raised.
bool installRacingSettings(World& world, const std::string& name = kRacingSettingsFile);

}  // namespace platform
