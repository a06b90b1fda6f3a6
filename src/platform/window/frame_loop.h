#pragma once
// The real-clock loop of a windowed game. A frame: poll events (input fed),
// world.tick(), draw (the app's callback, given the framebuffer size), swap,
// then sleep to the frame's deadline when QualitySettings::targetFrameRate
// is set (-1: as fast as vsync lets it). The loop ends when the window is
// closed or the application asks to quit.

#include <chrono>
#include <functional>

namespace platform {

class Window;
class World;

// Deadlines on the steady clock: each frame's is the last one plus the
// period; a frame late by more than a whole period starts the count anew
// from now rather than rushing to catch up.
class FramePacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // The deadline of the frame that ends now; `period` zero or less: none.
  TimePoint next(TimePoint now, std::chrono::duration<double> period);
  // Sleeps to the deadline of this frame at `framesPerSecond` (<= 0: no wait).
  void wait(int framesPerSecond);

 private:
  TimePoint deadline_{};
  bool started_ = false;
};

class FrameLoop {
 public:
  using Draw = std::function<void(int width, int height)>;
  FrameLoop(Window& window, World& world) : window_(window), world_(world) {}

  // What draws a frame. Until it is set a frame clears to the sky colour.
  void setDraw(Draw draw) { draw_ = std::move(draw); }
  // Runs after the draw, before the swap (a screenshot reads the frame here).
  void setAfterDraw(std::function<void()> fn) { afterDraw_ = std::move(fn); }

  // One frame. False once the loop should end (closed, or asked to quit).
  bool step();
  // Frames until the end, or `frames` of them (-1: no limit).
  void run(long frames = -1);
  // Draws, swaps and paces one frame that someone else ticked (a scenario
  // stepping the world): events are taken but not fed to Input.
  void present();
  // Calls present() at the end of every frame the world runs (the Commit
  // phase), pacing at `framesPerSecond`. Returns the hook's id.
  int presentEachFrame(int framesPerSecond);

 private:
  bool ended();
  void drawAndSwap();

  Window& window_;
  World& world_;
  Draw draw_;
  std::function<void()> afterDraw_;
  FramePacer pacer_;
  int presentRate_ = -1;
};

}  // namespace platform
