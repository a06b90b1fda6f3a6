#pragma once
// Moving a profile file that cannot be used out of the way, so the game can
// start a fresh one without ever overwriting the only copy of the old one.

#include <chrono>
#include <string>

namespace platform::store_detail {

struct MoveAsideResult {
  bool moved = false;
  std::string newPath;     // where the damaged file now is, when moved
  std::string error;       // why it could not be moved, otherwise
  bool untouched = true;   // when not moved: every file is where it was
};

// Renames `path` to `path.damaged-YYYYMMDD-HHMMSS[-n]` (local time of `now`),
// never replacing an existing file, and takes its -wal / -journal / -shm
// siblings along. Either the file and its logs move together or, as far as
// the file system allows, nothing moves; `error` says where things are.
MoveAsideResult moveAside(const std::string& path, std::chrono::system_clock::time_point now);

}  // namespace platform::store_detail
