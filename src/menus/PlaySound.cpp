/*
 * Maps a clip number counted from 1 to a list entry and plays it on one shared source.
 */
#include "menus/PlaySound.h"

#include <string>

#include "platform/engine/world.h"

namespace game {

void PlaySound::PlayAudio(int i) {
  // Zero needs the lower test: i - 1 would index before the list.
  if (i < 1 || static_cast<size_t>(i) > Audios.size()) {
    world().log().warning("PlaySound on '" + gameObject().path() + "': there is no clip " + std::to_string(i) + " (it has " +
                          std::to_string(Audios.size()) + ")");
    return;
  }
  if (!AS) {
    world().log().warning("PlaySound on '" + gameObject().path() + "': no sound source (AS) set");
    return;
  }
  AS->setClip(Audios[static_cast<size_t>(i - 1)]);
  AS->Play();
}

}  // namespace game
