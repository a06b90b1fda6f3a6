/*
 * Collects log lines from several threads and hands them to the sinks on the home thread only. A
 * line written elsewhere waits in the inbox until the home thread writes a line or calls
 * deliverPosted. The mutex guards the lists but is released before sinks run, so a sink may itself
 * log.
 */
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

void Log::write(LogLevel level, std::string_view text) {
  std::vector<LogLine> due;
  {
    std::lock_guard lock(mutex_);
    LogLine line{level, std::string(text)};
    // Kept at once, so lines() and contains() see it before the sinks do.
    if (keep_) lines_.push_back(line);
    if (std::this_thread::get_id() != home_) {
      inbox_.push_back(std::move(line));
      posted_.store(true, std::memory_order_release);
      return;
    }
    due.swap(inbox_);  // earlier lines from other threads go first
    posted_.store(false, std::memory_order_relaxed);
    due.push_back(std::move(line));
  }
  deliver(due);
}

void Log::deliverPosted() {
  // A cheap check without the lock for the usual case of nothing waiting.
  if (!posted_.load(std::memory_order_acquire)) return;
  std::vector<LogLine> due;
  {
    std::lock_guard lock(mutex_);
    if (inbox_.empty() || std::this_thread::get_id() != home_) return;
    due.swap(inbox_);
    posted_.store(false, std::memory_order_relaxed);
  }
  deliver(due);
}

void Log::deliver(const std::vector<LogLine>& lines) {
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(mutex_);
    sinks.reserve(sinks_.size());
    // Sinks are called from a copy, so one may add or remove sinks meanwhile; the change counts
    // from the next delivery.
    for (auto& [id, sink] : sinks_) sinks.push_back(sink);
  }
  for (const LogLine& line : lines)
    for (auto& sink : sinks) {
      try {
        sink(line);
      } catch (...) {  // a broken sink must not take the game down with it
      }
    }
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sinks_.emplace_back(nextId_, std::move(sink));
  // Ids are not reused, so an old one cannot remove a newer sink.
  return nextId_++;
}

void Log::removeSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

std::vector<LogLine> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Log::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

void Log::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace platform
