#pragma once
// The replays a player keeps, world.service<ReplayLibrary>(): the last
// offline race, and the best run (highest score) of each mode on each map.
// They live beside the profile, never in it: in a folder next to the
// profile's file (setFolder), or, without one, in memory for the session.
//
//   <folder>/last.kxreplay
//   <folder>/best-<mode>-<map>.kxreplay
//
// A replay to play is handed over with requestPlayback; the next race scene
// takes it and plays it instead of racing.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/racing/replay.h"

namespace platform {

class Log;
class World;

class ReplayLibrary {
 public:
  // The folder replays are kept in; empty keeps them in memory only.
  void setFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }

  // The last race kept, if any.
  const Replay* last() const { return last_ ? &*last_ : nullptr; }
  // The best run of a mode on a map (read from the folder the first time).
  const Replay* best(int mode, const std::string& scene, Log& log);
  // A finished offline race: the last race now, and the best of its mode
  // and map when it scores higher than the best so far.
  void keep(const Replay& race, Log& log);

  // What the next race scene plays.
  void requestPlayback(Replay replay) { pending_ = std::move(replay); }
  std::optional<Replay> takePlayback() {
    std::optional<Replay> r = std::move(pending_);
    pending_.reset();
    return r;
  }
  bool playbackPending() const { return pending_.has_value(); }

  // A digest of the content folder's files (a replay from other content may
  // not play the same); worked out once.
  uint64_t contentDigest(World& world);

  static std::string bestFileName(int mode, const std::string& scene);

 private:
  std::string folder_;
  std::optional<Replay> last_;
  std::map<std::pair<int, std::string>, std::optional<Replay>> best_;
  std::optional<Replay> pending_;
  std::optional<uint64_t> digest_;
};

// Reads a replay file. False, with one plain line saying why, for a file
// that cannot be read or is not a replay this game can read.
bool readReplayFile(const std::string& path, Replay& out, std::string* error);
// Writes through a temporary file, so a crash never leaves half a replay.
bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error);

// Whether this game can play `replay`: false with the reason when it cannot
// (a map or car it does not have, a mode it does not know). `warning` is set
// when it can but the replay comes from another version or other content.
// A car found under its name at another place in the catalogue is played
// from there (the replay's car index is changed).
bool checkReplay(World& world, Replay& replay, std::string* warning, std::string* error);

}  // namespace platform
