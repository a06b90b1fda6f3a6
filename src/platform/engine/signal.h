#pragma once
// The one event type of the engine and the interface: listeners added in
// code, called in the order they were added, on the main thread.
//
// A listener may add or remove listeners while a raise runs: one added then
// is first called by the next raise, one removed then is not called again.
// Each listener runs through the engine's guard when the raise names a log,
// so one broken listener does not stop the others.
//
// (The game's static notifications that other threads may touch keep their
// own lock-free list; everything else uses this.)

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/guard.h"

namespace platform {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  using Token = uint64_t;  // 0 is never handed out

  Signal() = default;
  // A copy (a template's instance) starts with no listeners: they belong to
  // whoever added them.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }

  Token add(Listener fn) {
    if (!fn) return 0;
    entries_.push_back(std::make_shared<Entry>(Entry{next_, std::move(fn)}));
    return next_++;
  }
  bool remove(Token token) {
    for (auto& e : entries_)
      if (e->token == token && !e->removed) {
        e->removed = true;
        removed_ = true;
        return true;
      }
    return false;
  }
  void clear() {
    for (auto& e : entries_) e->removed = true;
    removed_ = !entries_.empty();
  }
  size_t size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->removed ? 0 : 1;
    return n;
  }
  bool empty() const { return size() == 0; }

  // Calls every listener; failures are left to the caller.
  void raise(Args... args) {
    forEach([&](Entry& e) { e.fn(args...); });
  }
  // Calls every listener through the guard: a failure is logged as `what`
  // of `who` and the rest still run.
  void raiseGuarded(Log& log, const Component* who, std::string_view what, Args... args) {
    forEach([&](Entry& e) { guarded(log, who, what, [&] { e.fn(args...); }); });
  }

 private:
  struct Entry {
    Token token;
    Listener fn;
    bool removed = false;
  };
  template <class F>
  void forEach(F&& call) {
    const size_t n = entries_.size();  // ones added meanwhile wait for the next raise
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Entry> e = entries_[i];  // stays alive if the list changes under us
      if (!e->removed) call(*e);
    }
    if (--depth_ == 0 && removed_) {
      std::erase_if(entries_, [](const auto& e) { return e->removed; });
      removed_ = false;
    }
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  Token next_ = 1;
  int depth_ = 0;
  bool removed_ = false;
};

}  // namespace platform
