// The game runner as a real process: a screenshot of a windowed run, and
// the fall back to headless without a display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display.h"
#include "platform/render/render_settings.h"
#include "support/run_command.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

using Outcome = testing_support::CommandRun;

// `environment` goes in front of the quoted binary, so it can be a whole command prefix such as
// "env -u DISPLAY"; empty, it leaves only a space. `arguments` is pasted in as it is, so callers
// put quotes around paths themselves.
Outcome launch(const std::string& environment, const std::string& arguments) {
  return testing_support::runCommand(environment + " '" KX_GAME_BINARY "' --memory-store " + arguments);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". `what` must not be empty, as an empty string matches at every position.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The process id keeps test processes that run side by side apart. A leftover of the same name is
// removed first, so a file found after a run was written by that run.
std::string tempFile(const std::string& name) {
  const std::string path = ::testing::TempDir() + "kx_window_" + std::to_string(::getpid()) + "_" + name;
  std::filesystem::remove(path);
  return path;
}

// The boot scene has nothing to draw: the picture is the renderer's sky.
// The first scene is the start screen: its dark background fills the
// corners and its gold logo stands in the middle.
TEST(KxgameWindow, ScreenshotIsTheFramebufferOfTheStartScreen) {
  // Both outcomes of the macro return from the function it stands in, so it has to come before any
  // work in the test body.
  KX_NEED_DISPLAY();
  const std::string png = tempFile("shot.png");
  const Outcome r = launch("", "--quiet --frames 3 --screenshot '" + png + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The fallback to headless is no error by itself, so the output is searched as well to know that
  // a window was really used.
  EXPECT_EQ(count(r.output, "running headless"), 0u) << r.output;

  int w = 0, h = 0, channels = 0;
  // The last argument asks for three bytes per pixel whatever the PNG holds, which the `* 3`
  // indexing below relies on; `channels` receives the file's own count.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "no PNG at " << png << ": " << r.output;
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Colours are floats from 0 to 1, rounded to bytes before comparing: the background's 0.04, 0.05
  // and 0.07 become 10, 13 and 18. Each channel may differ by up to `by`.
  auto near = [](const unsigned char* p, platform::Vec4 c, int by) {
    return std::abs(p[0] - int(c.r * 255 + 0.5f)) <= by && std::abs(p[1] - int(c.g * 255 + 0.5f)) <= by &&
           std::abs(p[2] - int(c.b * 255 + 0.5f)) <= by;
  };
  const platform::Vec4 background{0.04f, 0.05f, 0.07f, 1}, gold{1, 0.84f, 0.3f, 1};
  // Indexes count pixels, not bytes. At 1280 by 720 they are 0, 1279, 920320 and 921599. They come
  // from the size that was read, so they stay within the buffer even if the size checks above have
  // failed.
  const size_t corners[] = {0, static_cast<size_t>(w) - 1, static_cast<size_t>(w) * (h - 1), static_cast<size_t>(w) * h - 1};
  for (size_t i : corners)
    EXPECT_TRUE(near(pixels + i * 3, background, 2)) << "pixel " << i << ": " << int(pixels[i * 3]) << "," << int(pixels[i * 3 + 1]) << ","
                                                     << int(pixels[i * 3 + 2]);
  size_t golden = 0;
  // Each match adds one. The wide tolerance of 40 also accepts shades near the gold, such as a red
  // channel from 215 up.
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) golden += near(pixels + i * 3, gold, 40);
  EXPECT_GT(golden, 2000u) << "the logo";
  stbi_image_free(pixels);
  std::filesystem::remove(png);
}

// Without a screenshot request a missing display is not fatal: the run ends with exit code 0.
// Counting exactly one of each phrase also catches a message that repeats every frame.
TEST(KxgameWindow, WithoutADisplayItRunsHeadlessWithOneMessage) {
  const Outcome r = launch("env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(count(r.output, "running headless"), 1u) << r.output;
  EXPECT_EQ(count(r.output, "no display"), 1u) << r.output;
  EXPECT_NE(r.output.find("stopped after"), std::string::npos) << r.output;
}

TEST(KxgameWindow, HeadlessIsForcedEvenWithADisplay) {
  const Outcome r = launch("", "--headless --frames 2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Headless by request must not print the fallback message; this tells the two ways into headless
  // mode apart.
  EXPECT_EQ(count(r.output, "running headless"), 0u) << r.output;
  EXPECT_NE(r.output.find("stopped after 0.03 s"), std::string::npos) << r.output;
}

TEST(KxgameWindow, ScreenshotsThatCannotBeTakenAreRefused) {
  struct Case {
    const char* environment;
    const char* arguments;
    int exitCode;
    const char* message;
  };
  // The exit codes differ by kind: 1 when there is no window to take the picture from, 2 when the
  // options contradict each other.
  const Case cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 1", 1, "--screenshot needs a window"},
      {"", "--headless --frames 1", 1, "--screenshot needs a window"},
      {"", "--scenario " KX_CONTENT_DIR "/scenarios/choosing_a_map.txt", 2, "--screenshot does not go with --scenario"},
  };
  for (const Case& c : cases) {
    const std::string png = tempFile("refused.png");
    const Outcome r = launch(c.environment, std::string(c.arguments) + " --screenshot '" + png + "'");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(png)) << c.arguments;
  }
}

// The drone scene in the window: the world seen from the drone's camera
// (sky above, ground below) with the touch HUD over it.
TEST(KxgameWindow, DroneSceneScreenshotShowsTheFlightViewAndTheHud) {
  KX_NEED_DISPLAY();
  const std::string png = tempFile("drone.png");
  const Outcome r = launch("", "--quiet --scene Demo --frames 10 --screenshot '" + png + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "no PNG at " << png << ": " << r.output;
  // Fatal here, unlike in the start screen test, because the pixel positions below are fixed and
  // would read the wrong places, or past the buffer, in a picture of another size.
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // Rows count from the top of the picture.
  auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 3; };
  auto near = [](const unsigned char* p, int red, int green, int blue) {
    return std::abs(p[0] - red) < 40 && std::abs(p[1] - green) < 40 && std::abs(p[2] - blue) < 40;
  };
  const platform::Vec4 sky = platform::RenderSettings{}.skyColor;
  EXPECT_TRUE(near(at(640, 230), int(sky.r * 255), int(sky.g * 255), int(sky.b * 255))) << "sky above the horizon";
  const unsigned char* ground = at(640, 600);
  // Compares channels with each other and not with a fixed colour, so the ground may be lighter or
  // darker as long as green leads both red and blue by more than 20.
  EXPECT_GT(ground[1], ground[0] + 20) << "green ground below it";
  EXPECT_GT(ground[1], ground[2] + 20);
  // The two sticks' knobs are light squares over the ground, bottom left and right.
  for (int x : {173, 1106}) {
    const unsigned char* knob = at(x, 553);
    EXPECT_GT(knob[0], 150) << "knob at x " << x;
    EXPECT_GT(knob[2], 150) << "knob at x " << x;
  }
  EXPECT_GT(at(1006, 25)[0], at(1006, 25)[2] + 40) << "the red QUIT button";
  stbi_image_free(pixels);
  std::filesystem::remove(png);
}

}  // namespace
