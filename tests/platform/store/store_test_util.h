#pragma once
// Small helpers shared by the profile store tests: a scratch directory that
// cleans up after itself, whole-file reads and writes, a forked child that
// can drop root, and a small tmpfs for full and read-only disks.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace store_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-store-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> errorLines(const platform::Log& log) {
  std::vector<std::string> errors;
  for (const platform::LogLine& line : log.lines()) {
    if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
  }
  return errors;
}

// Files in `dir` whose name starts with `prefix`, full paths, sorted.
inline std::vector<std::string> filesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The uid and gid a child drops to when file permissions must bite (root
// ignores them).
constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child and returns what it reported ("" = passed).
// With `unprivileged` the child first drops root, so file permissions bite.
inline std::string inChild(bool unprivileged, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string problem;
    if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) problem = "could not drop root";
    if (problem.empty()) problem = body();
    if (!problem.empty() && write(fds[1], problem.data(), problem.size()) < 0) _exit(2);
    _exit(problem.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + report;
  if (WEXITSTATUS(status) != 0 && report.empty()) return "child failed without a report";
  return report;
}

inline std::string check(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

// A small tmpfs of its own, so a full disk and a read-only mount are real.
// Mounting needs root (as in CI); `mounted()` says whether it worked and
// `why()` why not.
class TmpfsMount {
 public:
  explicit TmpfsMount(size_t bytes) : path_(dir_.path() / "mnt") {
    std::error_code ec;
    std::filesystem::create_directory(path_, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_ = std::string("mount tmpfs: ") + std::strerror(errno);
    }
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  bool setReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", path_.c_str(), "tmpfs", flags, nullptr) == 0;
  }

  // Takes every free byte; `makeRoom` gives them back.
  void fill() {
    int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string chunk(4096, 'f');
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    while (fd >= 0 && ::write(fd, chunk.data(), 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  void makeRoom() { ::unlink(file("filler").c_str()); }

 private:
  TempDir dir_;
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace store_test
