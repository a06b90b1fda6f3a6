/*
 * Range-checks the stored music volume before a caller uses it, logging and replacing one that
 * does not pass.
 */
#include "profile/music_volume.h"

#include <string>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

float readMusicVolume(const platform::ProfileStore& store, platform::Log& log) {
  const float volume = store.GetFloat(kMusicVolume, kDefaultMusicVolume);
  // NaN fails both comparisons, so it takes the default path too.
  if (volume >= 0 && volume <= 1) return volume;
  log.warning("Stored MusicVolume " + std::to_string(volume) + " is not a volume from 0 to 1; using " +
              std::to_string(kDefaultMusicVolume));
  return kDefaultMusicVolume;
}

}  // namespace game
