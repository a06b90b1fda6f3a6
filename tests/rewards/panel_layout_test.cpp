// The shipped reward panels are laid out for a player: on a 1920 x 1080
// screen (and a narrower one) every control of an open panel lies on the
// screen and a tap at its centre reaches that control, not a neighbour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/layout.h"
#include "support/test_world.h"

namespace {

// The two path lists have different roots: opened holds full paths from "Canvas", while controls
// are relative to the panel, so "RU/Open" means "Canvas/CasePanel/RU/Open".
struct PanelCase {
  const char* name;
  const char* placement;             // the template placed under a canvas
  std::vector<std::string> opened;   // objects switched on before the layout
  std::vector<std::string> controls; // controls that must be reachable
};

TEST(RewardPanelLayout, EveryControlOfAnOpenPanelIsOnScreenAndTakesATapAtItsCentre) {
  // The reveal row also opens "Screens", since a child does not show while its parent is off. The
  // closed ladder opens nothing and expects just its "Open" button.
  const std::vector<PanelCase> cases = {
      {"case panel", R"({"name": "CasePanel", "template": "@garage/cases"})", {"Canvas/CasePanel"},
       {"Close", "Cash/Open", "RU/Open", "Random/Open", "GER/Open", "Premium/Open", "All/Open", "Videos/KeyForVideo",
        "Videos/KeysFor3Videos", "Videos/CoinsForVideo", "Social/Insta", "Social/Telegram", "Social/TikTok",
        "Social/YouTube", "Social/Rate"}},
      {"case reveal", R"({"name": "CasePanel", "template": "@garage/cases"})",
       {"Canvas/CasePanel", "Canvas/CasePanel/Screens", "Canvas/CasePanel/Screens/RU"}, {"Screens/Ok"}},
      {"keys and coins", R"({"name": "KeysNCash", "template": "@garage/keys_and_coins"})", {"Canvas/KeysNCash"}, {"Close"}},
      {"rental", R"({"name": "RentPanel", "template": "@garage/rental"})", {"Canvas/RentPanel"}, {"Rent", "Cancel"}},
      {"ladder closed", R"({"name": "FreeLadder", "template": "@garage/free_rewards"})", {}, {"Open"}},
      {"ladder open", R"({"name": "FreeLadder", "template": "@garage/free_rewards"})", {"Canvas/FreeLadder/Panel"},
       {"Panel/Watch", "Panel/Close"}},
  };
  for (const PanelCase& c : cases) {
    // One screen is 16:9 like the reference resolution and the other 4:3, so the canvas also has
    // to fit a shape it was not drawn for.
    for (const platform::Vec2 screen : {platform::Vec2(1920, 1080), platform::Vec2(1280, 960)}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(screen.x)) + " x " +
                   std::to_string(static_cast<int>(screen.y)));
      // A new world for each panel and screen size keeps objects opened in one round from covering
      // controls in the next.
      testing_support::TestWorld tw;
      const std::string scene = std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
          "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [)") + c.placement + "]}]}";
      ASSERT_TRUE(tw.loadSceneText("Panels", scene));
      for (const auto& path : c.opened) tw.world.find(path, true)->SetActive(true);
      tw.frames(1);
      platform::GameObject& canvas = *tw.world.find("Canvas", true);
      const auto elements = platform::layoutCanvas(canvas, screen);
      // The panel is the canvas's one child, so its name is read from there and not repeated in
      // each row.
      const std::string root = "Canvas/" + std::string(canvas.child(0).name()) + "/";
      for (const auto& control : c.controls) {
        SCOPED_TRACE(control);
        platform::GameObject* target = tw.world.find(root + control, true);
        ASSERT_NE(target, nullptr);
        // Stays null if the control has no entry in the layout. It points into elements, which
        // must outlive it.
        const platform::LaidOutElement* laid = nullptr;
        for (const auto& e : elements)
          if (e.object.get() == target) laid = &e;
        ASSERT_NE(laid, nullptr) << "not laid out";
        EXPECT_TRUE(laid->interactive);
        EXPECT_GE(laid->rect.x, 0);
        EXPECT_GE(laid->rect.y, 0);
        EXPECT_LE(laid->rect.xMax(), screen.x);
        EXPECT_LE(laid->rect.yMax(), screen.y);
        // A rectangle of zero size would pass the four edge checks, so a minimum size is needed as
        // well.
        EXPECT_GT(laid->rect.width, 20);
        EXPECT_GT(laid->rect.height, 20);
        // The test runs over the whole layout, so an element lying on top of the control is
        // returned in its place and fails the comparison.
        EXPECT_EQ(platform::hitTest(elements, laid->rect.center()), target);
      }
    }
  }
}

}  // namespace
