#include "platform/store/damaged_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace platform::store_detail {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Rename that fails instead of replacing an existing target. Returns 0 or an errno.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace: check first, then rename.
  if (exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string timestamp(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

MoveAsideResult moveAside(const std::string& path, std::chrono::system_clock::time_point now) {
  // The write-ahead log and the rollback journal hold part of the old profile
  // and must stay with it: left here, they would be replayed into the fresh
  // file. They move first, so that if the main file then cannot move they can
  // be put back and everything is as it was.
  static const char* const kLogs[] = {"-wal", "-journal"};
  MoveAsideResult result;
  const std::string base = path + ".damaged-" + timestamp(now);
  for (int n = 0; n < 1000; ++n) {
    const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    // A sibling left over under this name would be mistaken for ours.
    if (exists(candidate) || exists(candidate + "-wal") || exists(candidate + "-journal") || exists(candidate + "-shm")) continue;

    std::vector<std::pair<std::string, std::string>> done;  // (from, to), in order
    std::string failure;
    int err = 0;
    for (const char* suffix : kLogs) {
      if (!exists(path + suffix)) continue;
      if ((err = renameNoReplace(path + suffix, candidate + suffix)) != 0) {
        failure = "could not move " + path + suffix + ": " + std::strerror(err);
        break;
      }
      done.emplace_back(path + suffix, candidate + suffix);
    }
    if (failure.empty()) {
      if ((err = renameNoReplace(path, candidate)) == 0) {
        result.moved = true;
        result.newPath = candidate;
        break;
      }
      failure = "could not rename " + path + ": " + std::strerror(err);
    }
    // Put back what moved, newest first.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      if (int back = renameNoReplace(it->second, it->first); back != 0) {
        result.untouched = false;
        failure += "; " + it->first + " was moved to " + it->second + " and could not be moved back: " + std::strerror(back);
      }
    }
    // Someone took the name in the meantime: try the next one.
    if (err == EEXIST && result.untouched) continue;
    result.error = std::move(failure);
    return result;
  }
  if (!result.moved) {
    result.error = "could not rename " + path + ": " + std::strerror(EEXIST);
    return result;
  }
  // The shared-memory index is rebuilt from the log; losing it loses nothing,
  // and one left behind is reset when the fresh file is first opened.
  const std::string shm = path + "-shm";
  if (exists(shm) && renameNoReplace(shm, result.newPath + "-shm") != 0) {
    std::error_code ec;
    fs::remove(shm, ec);
  }
  return result;
}

}  // namespace platform::store_detail
