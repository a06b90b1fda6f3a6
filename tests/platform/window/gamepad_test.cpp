// The gamepad mapping: a pad's state to the car's axes and the game's keys.

#include "platform/window/gamepad.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Checks the way from a raw pad state to what the game reads. Free functions turn one GamepadState
// into axes or named controls, a table turns buttons into keys, and GamepadFeed writes both into
// an Input, one update per frame. The fixture keeps one Input and one feed for a whole test
// because the feed acts on the difference from the frame before; a null state means no pad. Sticks
// run from -1 to 1 with up negative, and a released trigger reads -1, not 0, hence the helper's
// defaults.
GamepadState pad(float leftX, float leftY, float leftTrigger = -1, float rightTrigger = -1) {
  GamepadState s;
  s.axes[PadLeftX] = leftX;
  s.axes[PadLeftY] = leftY;
  s.axes[PadLeftTrigger] = leftTrigger;
  s.axes[PadRightTrigger] = rightTrigger;
  return s;
}

TEST(GamepadAxes, SticksAndTriggersGiveTheCarsAxes) {
  struct Case {
    const char* what;
    GamepadState state;
    float horizontal, vertical;
  };
  // The stick cases fit a dead zone of 0.2 with the rest stretched back to full range: (0.6 - 0.2)
  // / (1 - 0.2) = 0.5. It works on each axis alone, as 0.15 and -0.19 both give 0 though that
  // stick's length is about 0.24. A raw trigger of 0 is half pulled, 0.5 before its own dead zone.
  // Where stick and trigger disagree the stronger one wins outright; they are not added.
  const Case cases[] = {
      {"at rest", GamepadState{}, 0, 0},
      {"inside the dead zone", pad(0.15f, -0.19f), 0, 0},
      {"full left", pad(-1, 0), -1, 0},
      {"full right", pad(1, 0), 1, 0},
      {"half way past the dead zone", pad(0.6f, 0), 0.5f, 0},
      {"stick up is gas", pad(0, -1), 0, 1},
      {"stick down is brake", pad(0, 1), 0, -1},
      {"right trigger is gas", pad(0, 0, -1, 1), 0, 1},
      {"left trigger is brake", pad(0, 0, 1, -1), 0, -1},
      {"half a trigger, past its dead zone", pad(0, 0, -1, 0), 0, (0.5f - kTriggerDeadZone) / (1 - kTriggerDeadZone)},
      {"both triggers cancel", pad(0, 0, 1, 1), 0, 0},
      {"a trigger beats a lighter stick", pad(0, 0.6f, -1, 1), 0, 1},
      {"a stick beats a lighter trigger", pad(0, -1, -1, 0), 0, 1},
      {"steering while braking", pad(-1, 0, 1, -1), -1, -1},
  };
  for (const Case& c : cases) {
    const GamepadAxes a = gamepadAxes(c.state);
    EXPECT_NEAR(a.horizontal, c.horizontal, 1e-5) << c.what;
    EXPECT_NEAR(a.vertical, c.vertical, 1e-5) << c.what;
  }
}

TEST(GamepadKeys, TheButtonsTheGameReads) {
  auto keyOf = [](GamepadButton b) {
    for (const GamepadButtonKey& m : kGamepadKeys)
      if (m.button == b) return m.key;
    return Key::None;
  };
  EXPECT_EQ(keyOf(PadA), Key::Space);      // handbrake
  EXPECT_EQ(keyOf(PadB), Key::LeftShift);  // nitro
  EXPECT_EQ(keyOf(PadStart), Key::Escape);
  EXPECT_EQ(keyOf(PadUp), Key::UpArrow);
  EXPECT_EQ(keyOf(PadLeft), Key::LeftArrow);
  // Has no row in the table, so the search runs out and gives None.
  EXPECT_EQ(keyOf(PadGuide), Key::None);
}

struct GamepadFeedTest : ::testing::Test {
  Input input;
  GamepadFeed feed;
  void frame(const GamepadState* s) {
    feed.update(input, s);
  }
};

TEST_F(GamepadFeedTest, ButtonsPressAndReleaseKeysOnChange) {
  GamepadState s;
  s.buttons[PadA] = true;
  frame(&s);
  EXPECT_TRUE(input.getKeyDown(Key::Space));
  // Ends the frame so that the first press edge is gone; otherwise the check below could not tell
  // an old edge from a new one.
  input.endFrame();
  frame(&s);  // still held: no new edge
  EXPECT_TRUE(input.getKey(Key::Space));
  EXPECT_FALSE(input.getKeyDown(Key::Space));
  s.buttons[PadA] = false;
  frame(&s);
  EXPECT_TRUE(input.getKeyUp(Key::Space));
}

TEST_F(GamepadFeedTest, AnIdlePadLeavesOtherInputAlone) {
  input.pressKey(Key::Space);
  // Written past the feed. A pad at rest, and then no pad, must not overwrite it with zero.
  input.setAxis("Vertical", 0.7f);  // a keyboard, a scenario
  GamepadState idle;
  frame(&idle);
  frame(nullptr);
  EXPECT_TRUE(input.getKey(Key::Space));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.7f);
}

TEST_F(GamepadFeedTest, UnpluggingLetsGo) {
  GamepadState s = pad(-1, -1);
  s.buttons[PadB] = true;
  frame(&s);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
  EXPECT_TRUE(input.getKey(Key::LeftShift));
  // The pad drove these values, so the feed has to take them back itself: no release ever comes
  // from a pad that is gone.
  frame(nullptr);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
  EXPECT_FALSE(input.getKey(Key::LeftShift));
}

TEST(GamepadControls, SticksTriggersAndButtonsUnderTheirNames) {
  GamepadState s;
  s.axes[PadLeftX] = 0.6f;
  s.axes[PadLeftY] = -0.8f;  // GLFW's up is -1: up on our stick
  s.axes[PadRightX] = 0.1f;  // inside the dead zone
  s.axes[PadRightTrigger] = 1;
  s.buttons[PadY] = true;
  const GamepadControls c = gamepadControls(s);
  EXPECT_NEAR(c.leftStick.x, 0.6f, 1e-5);  // at full travel the dead zone takes nothing off
  EXPECT_NEAR(c.leftStick.y, 0.8f, 1e-5);
  EXPECT_EQ(c.rightStick, Vec2(0, 0));
  EXPECT_FLOAT_EQ(c.rightTrigger, 1);
  EXPECT_FLOAT_EQ(c.leftTrigger, 0);
  EXPECT_STREQ(kGamepadButtonNames[PadY], "buttonNorth");
  EXPECT_STREQ(kGamepadButtonNames[PadLeft], "dpad/left");

  // A diagonal half way past the dead zone keeps its direction.
  s.axes[PadLeftX] = s.axes[PadLeftY] = -0.6f / std::sqrt(2.0f);
  // Here the dead zone works on the stick's length: 0.6 becomes 0.5, about 0.354 on each axis.
  // Cutting each axis alone would give about 0.28 each and a length near 0.4.
  const Vec2 half = gamepadControls(s).leftStick;
  EXPECT_NEAR(glm::length(half), 0.5f, 1e-5);
  EXPECT_NEAR(half.x, -half.y, 1e-5);
}

TEST_F(GamepadFeedTest, NamedControlsAreWrittenOnlyWhenThePadChangesThem) {
  GamepadState s = pad(0, -1);
  s.buttons[PadA] = true;
  frame(&s);
  EXPECT_EQ(input.gamepadStick("leftStick"), Vec2(0, 1));
  EXPECT_TRUE(input.gamepadButton("buttonSouth"));
  // The pad's own right stick stays at rest throughout, so this value has to outlive both the next
  // update and the unplugging.
  input.setGamepadStick("rightStick", {0.5f, 0});  // an on-screen stick
  frame(&s);
  EXPECT_EQ(input.gamepadStick("rightStick"), Vec2(0.5f, 0));
  frame(nullptr);  // unplugged: what it held is let go
  EXPECT_EQ(input.gamepadStick("leftStick"), Vec2(0, 0));
  EXPECT_FALSE(input.gamepadButton("buttonSouth"));
  EXPECT_EQ(input.gamepadStick("rightStick"), Vec2(0.5f, 0));
}

}  // namespace
