#pragma once
// The diagnostic log. Lines go to every attached sink; tests attach a
// capturing sink and read what the game reported.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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

  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

  // Everything written since the last clear, for tests and the headless runner.
  std::vector<LogLine> lines() const;
  bool contains(std::string_view text) const;
  void clear();
  void setKeepLines(bool keep) { keep_ = keep; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Sink>> sinks_;
  std::vector<LogLine> lines_;
  int nextId_ = 1;
  bool keep_ = true;
};

const char* toString(LogLevel level);

}  // namespace platform
