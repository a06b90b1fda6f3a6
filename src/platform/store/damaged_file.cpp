#include "platform/store/damaged_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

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
  MoveAsideResult result;
  const std::string base = path + ".damaged-" + timestamp(now);
  int err = EEXIST;
  for (int n = 0; n < 1000 && err == EEXIST; ++n) {
    std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    // A sibling left over under this name would be mistaken for ours.
    if (exists(candidate + "-wal") || exists(candidate + "-shm")) continue;
    err = renameNoReplace(path, candidate);
    if (err == 0) result.newPath = std::move(candidate);
  }
  if (err != 0) {
    result.error = "could not rename " + path + ": " + std::strerror(err);
    return result;
  }
  // The write-ahead log holds the newest part of the old profile and must stay
  // with it: left here, it would be replayed into the fresh file.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string sibling = path + suffix;
    if (!exists(sibling)) continue;
    err = renameNoReplace(sibling, result.newPath + suffix);
    if (err == 0) continue;
    std::error_code ec;
    // The shared-memory index is rebuilt from the log; losing it loses nothing.
    if (std::string(suffix) == "-shm" && fs::remove(sibling, ec)) continue;
    result.error = "moved " + path + " to " + result.newPath + " but could not move " + sibling + ": " + std::strerror(err);
    return result;
  }
  result.moved = true;
  return result;
}

}  // namespace platform::store_detail
