#pragma once
// Reading the customisation choices back from the profile, with a bad
// stored value treated as missing: the reader's default, one log line, and
// the next write puts a good value back.

#include <optional>
#include <string>
#include <string_view>

#include "profile/stored_forms.h"

#include "platform/store/profile_store.h"

namespace platform {
class Log;
}  // namespace platform

namespace game {

// An upgrade level stored under `key`: 0..`maxLevel`, else nullopt (a
// missing key reads as 0; a value out of range logs one line).
std::optional<int> readStoredLevel(const platform::ProfileStore& store, const platform::StoreKey& key, int maxLevel, platform::Log& log);

// A stored choice among `count` items (a wheel, a spoiler, a plate format):
// 0..count-1, or `fallback` when missing, when it is the fallback itself (-1,
// "none") and when it is anything else (then with one log line).
int readStoredIndex(const platform::ProfileStore& store, const platform::StoreKey& key, size_t count, int fallback, platform::Log& log);

// A stored colour; missing gives `fallback`, and so does a text that is not
// a stored colour (one log line).
Color readStoredColor(const platform::ProfileStore& store, const platform::StoreKey& key, Color fallback, platform::Log& log);

// A stored text that must be UTF-8 (a plate number); missing or broken
// gives `fallback` (a broken one logs one line).
std::string readStoredUtf8(const platform::ProfileStore& store, const platform::StoreKey& key, std::string_view fallback,
                           platform::Log& log);

// The same for a key read now and then: its text is looked up each time.
inline std::optional<int> readStoredLevel(const platform::ProfileStore& store, std::string_view key, int maxLevel,
                                          platform::Log& log) {
  return readStoredLevel(store, platform::StoreKey(std::string(key)), maxLevel, log);
}
inline int readStoredIndex(const platform::ProfileStore& store, std::string_view key, size_t count, int fallback,
                           platform::Log& log) {
  return readStoredIndex(store, platform::StoreKey(std::string(key)), count, fallback, log);
}
inline Color readStoredColor(const platform::ProfileStore& store, std::string_view key, Color fallback, platform::Log& log) {
  return readStoredColor(store, platform::StoreKey(std::string(key)), fallback, log);
}
inline std::string readStoredUtf8(const platform::ProfileStore& store, std::string_view key, std::string_view fallback,
                                  platform::Log& log) {
  return readStoredUtf8(store, platform::StoreKey(std::string(key)), fallback, log);
}

}  // namespace game
