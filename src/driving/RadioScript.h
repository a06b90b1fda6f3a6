#pragma once
// In-car audio: the radio (tracks with names, previous and next, play and
// pause with the button's picture, volume in tenths shown as a percentage),
// a looping random track, and the switch between the cabin's and the
// outside's sound objects.

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

namespace platform {
class Text;
}

namespace game {

class RadioScript : public platform::Component {
 public:
  std::vector<std::string> NasheedsName;
  std::vector<platform::AudioClip> Nasheeds;
  platform::Ref<platform::AudioSource> Player;
  int i = 0;
  platform::Picture Pause;
  platform::Picture Resume;
  platform::Ref<platform::Image> Pauser;
  bool play = false;  // the next PlayResume starts playing
  bool PlayingOnStart = false;
  platform::Ref<platform::Text> NasheedNameText;
  platform::Ref<platform::Text> VolumeText;

  void Start() override;
  void Next();
  void Prev();
  void PlayResume();
  void VolumeUp();
  void VolumeDown();

  // "35%": the volume in hundredths, rounded to the nearest (a half to even).
  static std::string volumeText(float volume);

  static void reflect(platform::Reflect<RadioScript>& r);

 private:
  void choose(int track, bool start);
  void showVolume();
};

// Plays one track of its list, picked at random, in a loop on its own object's sound source.
class NasheedPlayer : public platform::Component {
 public:
  std::vector<platform::AudioClip> Nasheeds;

  void Start() override { startPlayer(); }
  void startPlayer();

  static void reflect(platform::Reflect<NasheedPlayer>& r) {
    r.field("Nasheeds", &NasheedPlayer::Nasheeds).op("startPlayer", &NasheedPlayer::startPlayer);
  }
};

// The cabin's (inter) and the outside's (exter) sound: the outside one goes
// quiet in the garage shortly after start, comes back on request elsewhere,
// and the two follow the driving camera's view on request.
class RESLoader : public platform::Component {
 public:
  platform::Ref<platform::GameObject> exter;
  platform::Ref<platform::GameObject> inter;

  void Start() override;
  void DisableSound();
  void startsound();
  void checksound();

  static void reflect(platform::Reflect<RESLoader>& r);

 private:
  platform::Sequence disableSoon();
};

}  // namespace game
