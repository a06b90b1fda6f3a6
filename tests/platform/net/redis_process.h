#pragma once
// A real redis-server on a free loopback port, keeping nothing on disk; it
// can be killed and started again on the same port, and may ask for a
// password (given on its standard input, not its command line). available() is false
// when redis-server is not installed (scripts/setup.sh installs it).

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace net_test {

class RedisProcess {
 public:
  static constexpr const char* kBinary = "/usr/bin/redis-server";
  static bool available() { return access(kBinary, X_OK) == 0; }

  explicit RedisProcess(std::string password = {}) : port_(freePort()), password_(std::move(password)) { start(); }
  ~RedisProcess() { kill(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  uint16_t port() const { return port_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // True once it accepts connections.
  bool start() {
    if (!available() || pid_ > 0) return pid_ > 0;
    int config[2];
    if (pipe(config) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      dup2(config[0], STDIN_FILENO);
      close(config[1]);
      std::string bin = kBinary, port = std::to_string(port_);
      execl(bin.c_str(), bin.c_str(), "-", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
            "--loglevel", "warning", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(config[0]);
    const std::string lines = password_.empty() ? std::string() : "requirepass " + password_ + "\n";
    if (!lines.empty() && write(config[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return false;
    close(config[1]);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static uint16_t freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }
  bool accepts() const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
  }
  uint16_t port_;
  std::string password_;
  pid_t pid_ = -1;
};

}  // namespace net_test
