#pragma once
// The one way the engine calls game code: hooks, delayed calls, timed
// sequences, frame-phase hooks, interface calls and listeners, messages.
// A failure is logged with the component (its object's path) and what was
// being called, and the frame goes on.

#include <exception>
#include <string_view>
#include <utility>

namespace platform {

class Component;
class Log;

namespace detail {
// Writes "<what> of '<path>' failed: <reason>" (or "<what> failed: ..." with no component).
void reportFailure(Log& log, const Component* who, std::string_view what, std::exception_ptr failure) noexcept;
}  // namespace detail

// Returns false when fn threw.
template <class F>
bool guarded(Log& log, const Component* who, std::string_view what, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    detail::reportFailure(log, who, what, std::current_exception());
    return false;
  }
}

}  // namespace platform
