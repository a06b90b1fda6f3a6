/*
 * Runs frames in two ways: step() polls, ticks the world, draws and waits, while present() does
 * the drawing and waiting for a world that is ticked elsewhere. Both share drawAndSwap() and one
 * pacer. A close request becomes Application::Quit(), and step() reads that back to end the loop.
 */
#include "platform/window/frame_loop.h"

#include <thread>

#include "platform/app/application.h"
#include "platform/engine/world.h"
#include "platform/render/render_settings.h"
#include "platform/window/window.h"

namespace platform {

FramePacer::TimePoint FramePacer::next(TimePoint now, std::chrono::duration<double> period) {
  if (period.count() <= 0) {
    started_ = false;
    return now;
  }
  const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
  // With a 20 ms step and a last deadline of 100, arriving at 115 gives 120; arriving at 125 is
  // more than a step late and gives 145.
  if (!started_ || now - deadline_ > step) deadline_ = now;
  started_ = true;
  deadline_ += step;
  return deadline_;
}

void FramePacer::wait(int framesPerSecond) {
  const auto now = std::chrono::steady_clock::now();
  const auto deadline = next(now, std::chrono::duration<double>(framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0));
  if (deadline > now) std::this_thread::sleep_until(deadline);
}

bool FrameLoop::ended() {
  if (window_.closeRequested()) world_.service<Application>().Quit();
  return world_.service<Application>().quitRequested();
}

void FrameLoop::drawAndSwap() {
  const int w = window_.pixelWidth(), h = window_.pixelHeight();
  if (draw_) draw_(w, h);
  else Window::clear(kSkyColour);
  if (afterDraw_) afterDraw_();
  window_.swapBuffers();
}

bool FrameLoop::step() {
  window_.setFeedInput(true);
  window_.pollEvents();
  if (ended()) return false;
  world_.tick();
  drawAndSwap();
  pacer_.wait(world_.service<QualitySettings>().targetFrameRate);
  // Checked again because the tick itself may have asked to quit.
  return !ended();
}

void FrameLoop::run(long frames) {
  for (long f = 0; frames < 0 || f < frames; ++f)
    if (!step()) break;
}

void FrameLoop::present() {
  drawAndSwap();
  pacer_.wait(presentRate_);
  // Feeding stays off after this until step() or a caller turns it on.
  window_.setFeedInput(false);
  window_.pollEvents();
  if (window_.closeRequested()) world_.service<Application>().Quit();
}

int FrameLoop::presentEachFrame(int framesPerSecond) {
  presentRate_ = framesPerSecond;
  // The hook captures this loop, so the loop must outlive it.
  return world_.addPhaseHook(Phase::Commit, [this] { present(); });
}

}  // namespace platform
