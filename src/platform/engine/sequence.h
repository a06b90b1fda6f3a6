#pragma once
// Timed sequences: steps with waits in between, written as C++20 coroutines.
//
//   Sequence Blink() {
//     lamp->SetActive(true);
//     co_await WaitSeconds(0.5);      // game time: scaled, frozen at time scale 0
//     lamp->SetActive(false);
//     co_await WaitRealSeconds(1);    // real time: runs on at time scale 0
//     co_await NextFrame();
//     co_await NextPhysicsStep();
//   }
//   StartSequence(Blink());
//
// A sequence belongs to the component that started it. It runs at once up to
// its first wait, then resumes in the frame's sequence pass (after Update)
// or, for NextPhysicsStep, right after the next physics step. It stops for
// good when its owner's object is deactivated or destroyed; disabling the
// component alone does not stop it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Scheduler;

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, NextPhysicsStep };

class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;          // game or real time the wait ends at
    uint64_t afterFrame = 0;   // NextFrame: resume in a later frame than this
    uint64_t afterStep = 0;    // NextPhysicsStep: resume after a later step than this
    std::exception_ptr failure;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  // The scheduler takes the coroutine over.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Filled in by the scheduler: records what the suspended sequence waits for.
void beginWait(Sequence::promise_type& p, WaitKind kind, double seconds);
}

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::beginWait(h.promise(), WaitKind::GameSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::beginWait(h.promise(), WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::beginWait(h.promise(), WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::beginWait(h.promise(), WaitKind::NextPhysicsStep, 0); }
  void await_resume() const noexcept {}
};

}  // namespace platform
