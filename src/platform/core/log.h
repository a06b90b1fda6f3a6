#pragma once
// The diagnostic log. Lines go to every attached sink; tests attach a
// capturing sink and read what the game reported.
//
// Sinks run only on the log's home thread (the one that made it, the
// game's main thread). A line written on another thread (the store's
// writer) is kept at once but posted to an inbox, and its sinks run when
// the home thread next writes or delivers (the world does so at the start
// of every frame), in the order the lines were written.

#include <functional>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  // Safe from any thread (the store's writer thread logs too).
  void write(LogLevel level, std::string_view text);
  // Runs the sinks for lines posted from other threads. Home thread only.
  void deliverPosted();

  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

  // Everything written since the last clear, for tests and the headless runner.
  std::vector<LogLine> lines() const;
  bool contains(std::string_view text) const;
  void clear();
  void setKeepLines(bool keep) { keep_ = keep; }

 private:
  void deliver(const std::vector<LogLine>& lines);

  mutable std::mutex mutex_;
  const std::thread::id home_ = std::this_thread::get_id();
  std::vector<LogLine> inbox_;  // written elsewhere, sinks not yet run
  std::atomic<bool> posted_{false};  // inbox_ has lines: the frame's check takes no lock
  std::vector<std::pair<int, Sink>> sinks_;
  std::vector<LogLine> lines_;
  int nextId_ = 1;
  bool keep_ = true;
};

const char* toString(LogLevel level);

}  // namespace platform
