/*
 * Turns clock readings into frame times and pays out scaled time in fixed physics steps.
 */
#include "platform/core/time.h"

#include <algorithm>
#include <chrono>

namespace platform {

double RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::beginFrame(double clockNow) {
  if (startClock_ < 0) {
    startClock_ = lastClock_ = clockNow;
  }
  double real = std::max(0.0, clockNow - lastClock_);
  lastClock_ = clockNow;
  realtime_ = clockNow - startClock_;
  // After a 2 s stall at scale 1, an empty accumulator gains 1/3 s, enough for 16 steps of 0.02 s,
  // while realtime_ gains the full 2 s.
  unscaledDelta_ = std::min(real, kMaximumDeltaTime);
  delta_ = unscaledDelta_ * timeScale_;
  unscaledTime_ += unscaledDelta_;
  time_ += delta_;
  accumulator_ += delta_;
  ++frameCount_;
}

bool Time::takeFixedStep() {
  // A small tolerance keeps 0.02 s frames from drifting into a skipped step.
  if (accumulator_ + 1e-9 < fixedDeltaTime_) return false;
  accumulator_ -= fixedDeltaTime_;
  fixedTime_ += fixedDeltaTime_;
  return true;
}

}  // namespace platform
