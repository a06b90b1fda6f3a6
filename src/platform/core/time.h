#pragma once
// Frame time. The clock is injected: the apps use the real clock, tests step
// a manual clock by hand so every run is deterministic.

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary origin; never goes backwards.
  virtual double now() const = 0;
};

class RealClock final : public Clock {
 public:
  double now() const override;
};

class ManualClock final : public Clock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// What behaviours read about time. Game time is scaled by timeScale; a time
// scale of 0 freezes game time, physics steps and game-time waits, while the
// unscaled and real times go on.
class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;
  // A long stall (a breakpoint, a slow load) counts as at most this much game time.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  float deltaTime() const { return inFixedStep_ ? static_cast<float>(fixedDeltaTime_) : static_cast<float>(delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
  double time() const { return time_; }
  double fixedTime() const { return fixedTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  uint64_t frameCount() const { return frameCount_; }
  float timeScale() const { return static_cast<float>(timeScale_); }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  void setFixedDeltaTime(double step) { fixedDeltaTime_ = step > 0 ? step : kFixedDeltaTime; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  void start(double clockNow) { startClock_ = lastClock_ = clockNow; }
  void beginFrame(double clockNow);
  // Returns true while another physics step is due this frame.
  bool takeFixedStep();

  double startClock_ = -1, lastClock_ = 0;
  double delta_ = 0, unscaledDelta_ = 0;
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
  double fixedDeltaTime_ = kFixedDeltaTime, accumulator_ = 0;
  double timeScale_ = 1;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace platform
