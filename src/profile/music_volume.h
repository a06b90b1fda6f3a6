#pragma once
// The music volume the settings menu stores, as the garage's soundtrack and
// the race's radio take it when their scene starts.

namespace platform {
class Log;
class ProfileStore;
}  // namespace platform

namespace game {

inline constexpr float kDefaultMusicVolume = 0.35f;

// 0..1 as stored; 0.35 when nothing is stored, and when the stored value is
// no volume (then with one log line), so a damaged value neither silences
// nor blasts the music.
float readMusicVolume(const platform::ProfileStore& store, platform::Log& log);

}  // namespace game
