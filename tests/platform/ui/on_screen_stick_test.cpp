// An on-screen stick follows the finger within its range, in the canvas's
// reference pixels, and sets the gamepad stick it stands for.

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/on_screen_stick.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "support/service_world.h"

using platform::PointerData;
using platform::PointerEvent;
using platform::Vec2;

namespace {

class OnScreenStickTest : public ::testing::Test {
 protected:
  OnScreenStickTest() {
    t.loadSceneText("Sticks", R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
        "children": [{"name": "Knob", "components": [
          {"type": "RectTransform", "anchoredPosition": [200, 150], "sizeDelta": [100, 100]},
          {"type": "OnScreenStick", "controlPath": "<Gamepad>/rightStick", "movementRange": 100}]}]}]})");
    knob = t.world.find("Canvas/Knob");
    stick = knob->getComponent<platform::OnScreenStick>();
    rect = knob->getComponent<platform::RectTransform>();
  }
  void drag(Vec2 delta) {
    PointerData p;
    p.delta = delta;
    platform::sendPointerEvent(*knob, PointerEvent::Drag, p);
  }
  Vec2 padStick() { return t.service<platform::Input>().gamepadStick("rightStick"); }

  testing_support::ServiceWorld t;
  platform::GameObject* knob = nullptr;
  platform::OnScreenStick* stick = nullptr;
  platform::RectTransform* rect = nullptr;
};

TEST_F(OnScreenStickTest, DragMovesTheKnobAndTheStickWithinRange) {
  platform::sendPointerEvent(*knob, PointerEvent::Down);
  platform::sendPointerEvent(*knob, PointerEvent::BeginDrag);
  drag({50, 0});  // not laid out: a pixel is a canvas unit
  EXPECT_EQ(padStick(), Vec2(0.5f, 0));
  EXPECT_EQ(rect->anchoredPosition, Vec2(250, 150));
  drag({0, -400});  // far past the range: kept on its rim, same direction
  const Vec2 v = padStick();
  EXPECT_NEAR(glm::length(v), 1, 1e-5);
  EXPECT_NEAR(v.x, 50 / glm::length(Vec2(50, -400)), 1e-5);
  EXPECT_LT(v.y, -0.99f);
  platform::sendPointerEvent(*knob, PointerEvent::EndDrag);
  platform::sendPointerEvent(*knob, PointerEvent::Up);
  EXPECT_EQ(padStick(), Vec2(0, 0));
  EXPECT_EQ(rect->anchoredPosition, Vec2(200, 150));
}

TEST_F(OnScreenStickTest, ScreenPixelsAreScaledToTheCanvas) {
  // The knob drawn 50 pixels wide for its 100 on the canvas: a pixel is two.
  PointerData p;
  p.delta = {25, 0};
  p.elementRect = platform::Rect{0, 0, 50, 50};
  platform::sendPointerEvent(*knob, PointerEvent::Drag, p);
  EXPECT_EQ(padStick(), Vec2(0.5f, 0));
}

TEST_F(OnScreenStickTest, GoingAwayLetsTheStickGo) {
  drag({0, 60});
  EXPECT_EQ(padStick(), Vec2(0, 0.6f));
  knob->SetActive(false);
  EXPECT_EQ(padStick(), Vec2(0, 0));
  EXPECT_EQ(stick->value(), Vec2(0, 0));
}

}  // namespace
