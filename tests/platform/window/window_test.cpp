// A real window under a display (Xvfb in CI, Mesa's software renderer).

#include "platform/window/window.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "display.h"
#include "platform/app/application.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services.h"
#include "platform/window/frame_loop.h"

using namespace platform;

namespace {

// Opens a real window, ties it to a world and checks both directions: window events reach Screen,
// Input and Application, and changes to Screen reach the window. The fixture installs the
// services, opens the window and attaches it, in that order, for each test. Some effects wait for
// pollEvents, and a resize also waits for the X server, so tests poll before checking. The last
// tests put a FrameLoop on top and count its draw calls.
struct WindowTest : ::testing::Test {
  ManualClock clock;
  World world{clock};
  Window window;

  void SetUp() override {
    // The macro returns from SetUp after a skip or failure, and GoogleTest then leaves out the
    // test body, so no test meets an unopened window.
    KX_NEED_DISPLAY();
    installServices(world);
    std::string error;
    ASSERT_TRUE(window.open(WindowSettings{}, &error)) << error;
    window.attach(world);
  }

  // Events arrive when the X server has done the work: poll until `done`,
  // for a bounded while.
  template <class F>
  bool pollUntil(F done) {
    // At most 300 waits of 10 ms, about 3 seconds. The condition is tried before each wait, so one
    // that already holds costs no time.
    for (int i = 0; i < 300 && !done(); ++i) {
      window.pollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
};

TEST_F(WindowTest, OpensWithACoreContextAtTheDefaultSize) {
  EXPECT_TRUE(window.isOpen());
  // Major and minor become one number, 3.3 giving 33, so that 4.0 passes as well.
  EXPECT_EQ(window.contextMajor() * 10 + window.contextMinor() >= 33, true)
      << window.contextMajor() << "." << window.contextMinor();
  EXPECT_TRUE(window.coreProfile());
  EXPECT_EQ(window.pixelWidth(), 1280);
  EXPECT_EQ(window.pixelHeight(), 720);
  EXPECT_EQ(world.service<Screen>().width(), 1280);
  EXPECT_EQ(world.service<Screen>().height(), 720);
  EXPECT_FALSE(world.service<Screen>().fullScreen);
}

TEST_F(WindowTest, AResizeReachesTheScreen) {
  window.requestSize(800, 600);
  ASSERT_TRUE(pollUntil([&] { return world.service<Screen>().width() == 800; }));
  EXPECT_EQ(world.service<Screen>().height(), 600);
  EXPECT_EQ(window.pixelWidth(), 800);
}

TEST_F(WindowTest, F11TogglesFullScreenThroughTheScreen) {
  // Calls the handler directly, as no key is really pressed. It only changes the wish in Screen;
  // the window itself follows at the next pollEvents.
  window.onKey(GLFW_KEY_F11, GLFW_PRESS);
  EXPECT_TRUE(world.service<Screen>().fullScreen);
  EXPECT_TRUE(world.service<Input>().getKeyDown(Key::F11));
  window.pollEvents();
  EXPECT_TRUE(window.fullScreen());
  // The game switching back is followed too.
  world.service<Screen>().fullScreen = false;
  window.pollEvents();
  EXPECT_FALSE(window.fullScreen());
}

TEST_F(WindowTest, TheLoopTicksDrawsAndEndsOnQuitOrClose) {
  FrameLoop loop(window, world);
  int draws = 0, width = 0, height = 0;
  loop.setDraw([&](int w, int h) {
    ++draws;
    width = w;
    height = h;
    Window::clear(kSkyColour);
  });
  loop.run(3);
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(world.time().frameCount(), 3u);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);

  world.service<Application>().Quit();
  // After Quit a step reports false and does not draw, so the count below stays at 3.
  EXPECT_FALSE(loop.step());
  EXPECT_EQ(draws, 3);
}

TEST_F(WindowTest, ClosingTheWindowQuitsTheApplication) {
  FrameLoop loop(window, world);
  window.requestClose();
  // A single step both notices the close request and passes it on as a quit.
  EXPECT_FALSE(loop.step());
  EXPECT_TRUE(world.service<Application>().quitRequested());
}

TEST_F(WindowTest, AScenarioStepsAndEachFrameIsPresented) {
  FrameLoop loop(window, world);
  int draws = 0;
  loop.setDraw([&](int, int) { ++draws; });
  loop.presentEachFrame(-1);
  // The world drives here, with neither run() nor step() called: the loop draws from within the
  // world's own frames, once for each.
  world.runFrames(4);
  EXPECT_EQ(draws, 4);
}

}  // namespace
