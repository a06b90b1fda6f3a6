#pragma once
// The shipped game in a real window for a test: the content booted, the
// window attached to the world, the renderer ready. frames() runs frames as
// the game does: the window's events, the frame, the picture (left in the
// back buffer, where readPixels finds it).

#include <gtest/gtest.h>

#include <string>

#include "display.h"
#include "game/boot.h"
#include "platform/engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/window/window.h"

namespace testing_support {

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KX_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(window.open(platform::WindowSettings{}, &error)) << error;
    ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
    window.attach(world);
    ASSERT_TRUE(renderer.init(&error)) << error;
  }

  int width() const { return window.pixelWidth(); }
  int height() const { return window.pixelHeight(); }
  void draw() { renderer.draw(world, width(), height()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      window.pollEvents();
      world.runFrames(1);
      draw();
    }
  }

  platform::ManualClock clock;
  platform::World world{clock};
  platform::Window window;
  platform::GlRenderer renderer;  // after the window: destroyed while its context lives
};

}  // namespace testing_support
