#pragma once
// A multicast notification for static game APIs (the coins-changed event
// and the like). The callback list is immutable: adding or removing builds a
// new list and swaps it in with a compare-and-swap retry, so a raise walks
// its own snapshot and is never disturbed by a callback that adds or
// removes callbacks (the change applies from the next raise).
//
// The swap uses the standard atomic free functions on a shared_ptr. With
// this toolchain neither they nor std::atomic<std::shared_ptr> are
// lock-free, and the latter's load releases its internal lock bit with
// relaxed ordering (the thread sanitizer reports it as a race). The free
// functions guard each access with the library's own short lock and are
// correct on every CPU; game code takes no lock of its own.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace game {

namespace notification_detail {
// Logs a callback that threw, so one broken listener cannot unwind into the
// code that raised the notification.
void reportFailure(const char* what);
}  // namespace notification_detail

template <class... Args>
class Notification {
 public:
  using Callback = std::function<void(Args...)>;
  // Identifies an added callback for removal; 0 is never handed out.
  using Token = uint64_t;

  constexpr Notification() noexcept = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  // Adds a callback; an empty one is ignored and gets token 0.
  Token add(Callback callback) {
    if (!callback) return 0;
    const Token token = next_.fetch_add(1, std::memory_order_relaxed);
    auto current = load();
    for (;;) {
      auto next = std::make_shared<List>(current ? *current : List{});
      next->push_back(Entry{token, callback});
      if (swap(current, std::move(next))) return token;
    }
  }

  // Removes the callback added with `token`; false if it is not there.
  bool remove(Token token) {
    auto current = load();
    for (;;) {
      if (!current) return false;
      auto next = std::make_shared<List>();
      next->reserve(current->size());
      for (const Entry& e : *current)
        if (e.token != token) next->push_back(e);
      if (next->size() == current->size()) return false;
      if (swap(current, std::move(next))) return true;
    }
  }

  bool empty() const { return size() == 0; }
  size_t size() const {
    auto current = load();
    return current ? current->size() : 0;
  }

  // Calls every callback of the list as it is now, in the order added.
  void raise(const Args&... args) const {
    const auto snapshot = load();
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      try {
        e.callback(args...);
      } catch (const std::exception& error) {
        notification_detail::reportFailure(error.what());
      } catch (...) {
        notification_detail::reportFailure("unknown error");
      }
    }
  }

 private:
  struct Entry {
    Token token;
    Callback callback;
  };
  using List = std::vector<Entry>;
  using ListPtr = std::shared_ptr<const List>;

  ListPtr load() const { return std::atomic_load(&list_); }
  // Installs `next` if the list is still `expected`; otherwise refreshes
  // `expected` with the current list for the caller's retry.
  bool swap(ListPtr& expected, ListPtr next) { return std::atomic_compare_exchange_weak(&list_, &expected, std::move(next)); }

  ListPtr list_;  // reached only through load() and swap()
  std::atomic<Token> next_{1};
};

}  // namespace game
