#pragma once
// Plays one of a list of interface sounds on a sound source; the panels
// number their clips from 1.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class PlaySound : public platform::Component {
 public:
  std::vector<platform::AudioClip> Audios;
  platform::Ref<platform::AudioSource> AS;

  // Clip i of Audios, counting from 1, on AS. A number outside the list is logged.
  void PlayAudio(int i);

  static void reflect(platform::Reflect<PlaySound>& r) {
    r.field("Audios", &PlaySound::Audios).field("AS", &PlaySound::AS).op("PlayAudio", &PlaySound::PlayAudio);
  }
};

}  // namespace game
