// The settings menu acting on a real window: full screen and vertical sync
// change the window at once, and the shadow levels change what it shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_window.h"
#include "game/boot.h"
#include "menus/UISettingsManager.h"
#include "platform/engine/content.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/text.h"
#include "platform/window/frame_loop.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

class SettingsInWindow : public testing_support::GameWindowTest {
 protected:
  game::UISettingsManager& settings() {
    auto* s = world.findObjectOfType<game::UISettingsManager>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  std::string word(const std::string& path) { return world.find(path, true)->getComponent<Text>()->text; }
};

TEST_F(SettingsInWindow, FullScreenAndVerticalSyncChangeTheWindow) {
  ASSERT_TRUE(world.scenes().loadNow("Menu"));
  frames(2);
  ASSERT_FALSE(window.fullScreen());
  const std::string fullScreenWord = "Canvas/First/PanelVideo/FullScreen/Label";
  EXPECT_EQ(word(fullScreenWord), "off");
  settings().FullScreen();
  frames(2);
  EXPECT_TRUE(window.fullScreen());
  EXPECT_EQ(word(fullScreenWord), "on");
  settings().FullScreen();
  frames(2);
  EXPECT_FALSE(window.fullScreen());
  EXPECT_EQ(word(fullScreenWord), "off");

  // The menu's frame-rate holder turned vertical sync off when it was created.
  EXPECT_EQ(window.swapInterval(), 0);
  settings().vsync();
  frames(1);
  EXPECT_EQ(window.swapInterval(), 1);
  EXPECT_EQ(word("Canvas/First/PanelVideo/VSync/Label"), "on");
  settings().vsync();
  frames(1);
  EXPECT_EQ(window.swapInterval(), 0);
}

// A box above the ground under a high sun: with shadows on, the ground under
// it is darker than with shadows off; the rest of the picture is the same.
TEST_F(SettingsInWindow, TheShadowSettingChangesThePicture) {
  world.scenes().registerScene("Yard", [this](Scene& s) {
    buildScene(Json::parse(R"({"objects": [
      {"name": "Sun", "rotation": [80, 0, 0], "components": [{"type": "Light", "directional": true, "intensity": 1}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -4], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Ground", "position": [0, 0, 3], "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [30, 0, 30],
        "color": [0.6, 0.6, 0.6, 1], "castShadows": false}]},
      {"name": "Box", "position": [0, 2, 3], "components": [{"type": "MeshRenderer", "size": [1.5, 0.3, 1.5], "color": [0.2, 0.3, 0.8, 1]}]},
      {"name": "Settings", "components": [{"type": "UISettingsManager"}]}]})"),
               s, world, "yard.json");
  });
  ASSERT_TRUE(world.scenes().loadNow("Yard"));
  frames(2);
  auto picture = [this](void (game::UISettingsManager::*choice)()) {
    (settings().*choice)();
    frames(2);
    return window.readPixels();
  };
  const std::vector<unsigned char> off = picture(&game::UISettingsManager::ShadowsOff);
  EXPECT_EQ(world.service<QualitySettings>().shadowCascades, 0);
  const std::vector<unsigned char> high = picture(&game::UISettingsManager::ShadowsHigh);
  EXPECT_EQ(world.service<QualitySettings>().shadowCascades, 4);
  const std::vector<unsigned char> low = picture(&game::UISettingsManager::ShadowsLow);
  ASSERT_EQ(off.size(), high.size());
  ASSERT_FALSE(off.empty());
  auto darker = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
      if (int(a[i]) + a[i + 1] + a[i + 2] + 60 < int(b[i]) + b[i + 1] + b[i + 2]) ++n;
    return n;
  };
  const size_t pixels = off.size() / 3;
  // A shadow of a good size under the box, and no darkening without shadows.
  EXPECT_GT(darker(high, off), pixels / 200) << "high shadows darken the ground";
  EXPECT_GT(darker(low, off), pixels / 200) << "low shadows darken the ground";
  EXPECT_EQ(darker(off, high), 0u) << "nothing gets darker with shadows off";
  const std::vector<unsigned char> offAgain = picture(&game::UISettingsManager::ShadowsOff);
  EXPECT_EQ(darker(offAgain, off) + darker(off, offAgain), 0u);
}

// The frame-rate holder against a meddler that asks for 1000 frames a second
// in every frame's update: the real loop still paces at the holder's 30.
TEST_F(SettingsInWindow, TheFrameRateHolderPacesTheRealLoop) {
  world.scenes().registerScene("Held", [this](Scene& s) {
    buildScene(Json::parse(R"({"objects": [{"name": "Q", "components": [{"type": "QUALITY", "target": 30}]}]})"), s, world, "held.json");
  });
  ASSERT_TRUE(world.scenes().loadNow("Held"));
  QualitySettings& quality = world.service<QualitySettings>();
  world.addPhaseHook(Phase::Update, [&quality] { quality.targetFrameRate = 1000; });
  FrameLoop loop(window, world);
  loop.step();  // the first frame starts the pacer's count
  const auto start = std::chrono::steady_clock::now();
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(loop.step());
    EXPECT_EQ(quality.targetFrameRate, 30) << "frame " << i;
  }
  // At 1000 a second six frames would take 6 ms; held at 30 they take at
  // least five of its periods (a slow machine only makes it longer).
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 5.0 / 30.0);
}

}  // namespace
