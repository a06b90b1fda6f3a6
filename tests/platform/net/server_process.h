#pragma once
// A real kxserver process on a free loopback port, stopped at the end of the
// test, with what it printed; and a raw client that sends any bytes.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace net_test {

class ServerProcess {
 public:
  // `netns`: the network namespace (under /run/netns) to run it in, listening on `host`.
  explicit ServerProcess(std::vector<std::string> extra = {}, std::string host = "127.0.0.1", std::string netns = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (!netns.empty()) {
        const int ns = open(("/run/netns/" + netns).c_str(), O_RDONLY);
        if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) _exit(126);
      }
      std::vector<std::string> args = {KX_SERVER_BIN, "--host", host, "--port", "0"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    // Its first line says where it listens (port 0: it picked a free one).
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port_ == 0 && std::chrono::steady_clock::now() < until) {
      read(100);
      const std::string listening = "listening on " + host + ":";
      auto at = output_.find(listening);
      if (at != std::string::npos && output_.find('\n', at) != std::string::npos)
        port_ = static_cast<uint16_t>(std::stoi(output_.substr(at + listening.size())));
    }
  }
  ~ServerProcess() { stop(); }

  uint16_t port() const { return port_; }
  // Every port it listens on (--ports), the first first.
  std::vector<uint16_t> ports() {
    std::vector<uint16_t> out{port_};
    const std::string& text = output();
    const std::string also = ", also on ports ";
    const size_t from = text.find(also), line = text.find('\n', text.find("listening on "));
    if (from == std::string::npos || from > line) return out;
    std::istringstream list(text.substr(from + also.size(), line - from - also.size()));
    for (unsigned p = 0; list >> p; list.ignore(1, ',')) out.push_back(static_cast<uint16_t>(p));
    return out;
  }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  // Everything printed so far.
  const std::string& output() {
    read(0);
    return output_;
  }
  bool printed(const std::string& text) { return output().find(text) != std::string::npos; }
  // Gone at once, as a crashed or killed server: no goodbye to anyone.
  void crash() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (fd_ >= 0) {
      read(0);
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  void read(int timeoutMs) {
    if (fd_ < 0) return;
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, static_cast<size_t>(n));
      timeoutMs = 0;
    }
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::string output_;
};

// Waits (real time) until `done` holds, calling `step` meanwhile.
inline bool waitFor(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 5) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Speaks bytes to the server over UDP, with no service in between.
class RawClient {
 public:
  explicit RawClient(uint16_t port) : transport_(platform::makeUdpTransport()) {
    platform::NetworkSettings s;
    s.serverPort = port;
    transport_->connect(s);
    waitFor([&] { return connected_ || closed_; }, [&] { pump(); });
  }
  bool connected() const { return connected_ && !closed_; }
  bool closed() {
    pump();
    return closed_;
  }
  void send(const std::vector<uint8_t>& bytes, bool reliable = true) { transport_->send(bytes, reliable); }
  void send(const platform::wire::Message& m) { send(platform::wire::encode(m)); }
  void pump() {
    std::vector<platform::ClientTransport::Event> events;
    transport_->poll(events);
    for (auto& e : events) {
      if (e.type == platform::ClientTransport::Event::Connected) connected_ = true;
      else if (e.type == platform::ClientTransport::Event::Disconnected) closed_ = true;
      else if (auto d = platform::wire::decode(e.data); d.message) received.push_back(*d.message);
    }
  }
  // The first message of a kind received so far (waiting up to a second for it).
  std::optional<platform::wire::Message> await(platform::wire::MsgKind kind, double seconds = 2) {
    std::optional<platform::wire::Message> found;
    waitFor(
        [&] {
          for (auto& m : received)
            if (m.kind == kind) return found = m, true;
          return false;
        },
        [&] { pump(); }, seconds);
    return found;
  }
  std::vector<platform::wire::Message> received;

 private:
  std::unique_ptr<platform::ClientTransport> transport_;
  bool connected_ = false;
  bool closed_ = false;
};

}  // namespace net_test
