/*
 * Reads profile values and checks each before handing it on. A missing key is normal and gives the
 * default silently, which is why HasKey is asked first; a bad value is logged. Nothing is written
 * here, so a bad value is logged at each read until a caller stores a new one.
 */
#include "customisation/stored_choices.h"

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text_mesh.h"

namespace game {

std::optional<int> readStoredLevel(const platform::ProfileStore& store, const platform::StoreKey& key, int maxLevel, platform::Log& log) {
  if (!store.HasKey(key)) return 0;
  const int level = store.GetInt(key, 0);
  if (level >= 0 && level <= maxLevel) return level;
  log.warning("Stored " + key.name() + " = " + std::to_string(level) + " is not a level from 0 to " +
              std::to_string(maxLevel) + "; ignored");
  // Unlike a missing key, which gives 0, this lets the caller keep the level it has.
  return std::nullopt;
}

int readStoredIndex(const platform::ProfileStore& store, const platform::StoreKey& key, size_t count, int fallback, platform::Log& log) {
  if (!store.HasKey(key)) return fallback;
  const int index = store.GetInt(key, fallback);
  // The fallback is accepted first, so a stored -1 for "none" passes without a warning. With count
  // 6 and fallback 0, a stored 5 is returned, while 6 is logged and gives 0.
  if (index == fallback || (index >= 0 && static_cast<size_t>(index) < count)) return index;
  log.warning("Stored " + key.name() + " = " + std::to_string(index) + " is not one of the " + std::to_string(count) +
              " to choose from; " + std::to_string(fallback) + " is used");
  return fallback;
}

Color readStoredColor(const platform::ProfileStore& store, const platform::StoreKey& key, Color fallback, platform::Log& log) {
  if (!store.HasKey(key)) return fallback;
  const std::string text = store.GetString(key);
  // The decoder's own complaint goes nowhere: one line is written below.
  platform::Log quiet;
  quiet.setKeepLines(false);
  // The result is checked by encoding it again, so this log can stay quiet.
  const Color color = decodeColor(text, key.name(), quiet);
  // Only a well-formed stored colour encodes back to the same text.
  if (encodeColor(color) == text) return color;
  log.error("Corrupt preference file for " + key.name() + "; the default colour is used");
  return fallback;
}

std::string readStoredUtf8(const platform::ProfileStore& store, const platform::StoreKey& key, std::string_view fallback,
                           platform::Log& log) {
  if (!store.HasKey(key)) return std::string(fallback);
  std::string text = store.GetString(key, fallback);
  // Only the encoding is checked; an empty or overlong text is returned as stored.
  if (platform::isValidUtf8(text)) return text;
  log.error("Stored " + key.name() + " is not UTF-8 text; \"" + std::string(fallback) + "\" is used");
  return std::string(fallback);
}

}  // namespace game
