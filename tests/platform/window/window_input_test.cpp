// The translation of GLFW's mouse, cursor and key events into Input,
// fed by hand the way the window's callbacks feed it.

#include "platform/window/window_input.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/services.h"

using namespace platform;

namespace {

// Feeds GLFW-style events straight into WindowInput, without opening a window, and reads the
// result from the world's Input. An event shows up in Input at once, while edges and touch phases
// last until the world has run a frame, so the tests alternate events, checks and frame(). The
// wheel is the exception: its pinch is spread over several calls of events.frame(), which must be
// made by hand before each world frame. GLFW measures y downward from the top and Input upward
// from the bottom, so expected positions are flipped.
struct WindowInputTest : ::testing::Test {
  // The order of the members matters: the world is built on the clock and the events on the world,
  // and they are destroyed in reverse.
  ManualClock clock;
  World world{clock};
  WindowInput events{world};
  WindowInputTest() {
    // in() looks up Input among the world's services, so they are installed before a test body
    // runs. Equal window and pixel sizes give a scale of 1, leaving only the flip: y 20 becomes
    // 720 - 20 = 700.
    installServices(world);
    events.setSizes(1280, 720, 1280, 720);
  }
  Input& in() { return world.service<Input>(); }
  void frame() { world.runFrames(1); }
};

TEST_F(WindowInputTest, LeftButtonIsTouchZeroAtTheFlippedPosition) {
  events.cursorMoved(100, 20);
  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().getTouch(0).fingerId, 0);
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in().getTouch(0).position, Vec2(100, 700));
  EXPECT_TRUE(in().getMouseButtonDown(0));
  frame();

  events.cursorMoved(130, 60);
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in().getTouch(0).position, Vec2(130, 660));
  frame();

  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
  // A finished touch can still be read in the frame in which it ends, and is gone after the next
  // one.
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in().getMouseButtonUp(0));
  frame();
  EXPECT_EQ(in().touchCount(), 0);

  // Moving with the button up is only the mouse.
  events.cursorMoved(10, 10);
  EXPECT_EQ(in().touchCount(), 0);
  EXPECT_EQ(in().mousePosition(), Vec2(10, 710));
}

TEST_F(WindowInputTest, OtherButtonsAreNoTouch) {
  events.mouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
  // GLFW's right button is number 1, the same index Input uses.
  EXPECT_TRUE(in().getMouseButton(1));
  EXPECT_EQ(in().touchCount(), 0);
  events.mouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
  EXPECT_FALSE(in().getMouseButton(1));
  // Past the buttons Input keeps: ignored, not out of bounds.
  events.mouseButton(40, GLFW_PRESS);
}

TEST_F(WindowInputTest, MouseAxesCountUpwardMovementAsPositive) {
  events.cursorMoved(100, 100);
  // Makes (100, 100) the starting point, so that only the next move counts. In flipped coordinates
  // y then goes from 620 to 630, which is +10.
  frame();
  events.cursorMoved(110, 90);  // right and up on screen
  EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 10 * Input::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), 10 * Input::kMouseAxisPerPixel);
}

// Window coordinates are not pixels on a scaled display.
TEST_F(WindowInputTest, PositionsAreFramebufferPixels) {
  struct Case {
    int windowW, windowH, pixelW, pixelH;
    double x, y;
    Vec2 expected;
  };
  // The third row has two pixels per window unit: (100, 20) scales to (200, 40), and the flip
  // against the pixel height gives 720 - 40 = 680. Flipping before scaling with the wrong height
  // would miss it. The first two rows pin the corners, where y reaches 720 and 0 inclusive.
  const Case cases[] = {
      {1280, 720, 1280, 720, 0, 0, {0, 720}},
      {1280, 720, 1280, 720, 1280, 720, {1280, 0}},
      {640, 360, 1280, 720, 100, 20, {200, 680}},
      {800, 600, 800, 600, 400, 150, {400, 450}},
  };
  for (const Case& c : cases) {
    events.setSizes(c.windowW, c.windowH, c.pixelW, c.pixelH);
    EXPECT_EQ(events.toScreen(c.x, c.y), c.expected) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
  }
}

TEST(KeyFromGlfw, MapsTheKeysTheGameHas) {
  // Takes both ends of the letter, digit and function key ranges, where an off-by-one would show.
  // Both Enter keys share one Key, while left and right modifiers stay apart. A key without a
  // counterpart gives None.
  const std::pair<int, Key> cases[] = {
      {GLFW_KEY_A, Key::A},          {GLFW_KEY_W, Key::W},
      {GLFW_KEY_Z, Key::Z},          {GLFW_KEY_0, Key::Alpha0},
      {GLFW_KEY_9, Key::Alpha9},     {GLFW_KEY_F1, Key::F1},
      {GLFW_KEY_F12, Key::F12},      {GLFW_KEY_SPACE, Key::Space},
      {GLFW_KEY_ENTER, Key::Return}, {GLFW_KEY_KP_ENTER, Key::Return},
      {GLFW_KEY_ESCAPE, Key::Escape}, {GLFW_KEY_BACKSPACE, Key::Backspace},
      {GLFW_KEY_TAB, Key::Tab},      {GLFW_KEY_UP, Key::UpArrow},
      {GLFW_KEY_DOWN, Key::DownArrow}, {GLFW_KEY_LEFT, Key::LeftArrow},
      {GLFW_KEY_RIGHT, Key::RightArrow}, {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
      {GLFW_KEY_RIGHT_SHIFT, Key::RightShift}, {GLFW_KEY_LEFT_CONTROL, Key::LeftControl},
      {GLFW_KEY_RIGHT_CONTROL, Key::RightControl}, {GLFW_KEY_LEFT_ALT, Key::LeftAlt},
      {GLFW_KEY_RIGHT_ALT, Key::RightAlt},
      {GLFW_KEY_F13, Key::None},     {GLFW_KEY_KP_5, Key::None},
      {GLFW_KEY_UNKNOWN, Key::None},
  };
  for (auto [glfw, key] : cases) EXPECT_EQ(keyFromGlfw(glfw), key) << "GLFW key " << glfw;
}

TEST_F(WindowInputTest, KeyRepeatsDoNotPressAgain) {
  events.key(GLFW_KEY_W, GLFW_PRESS);
  EXPECT_TRUE(in().getKeyDown(Key::W));
  frame();
  // The repeat arrives a frame after the press, when the first edge is over, so a true getKeyDown
  // could only come from the repeat.
  events.key(GLFW_KEY_W, GLFW_REPEAT);
  EXPECT_TRUE(in().getKey(Key::W));
  EXPECT_FALSE(in().getKeyDown(Key::W));
  events.key(GLFW_KEY_W, GLFW_RELEASE);
  EXPECT_FALSE(in().getKey(Key::W));
  EXPECT_TRUE(in().getKeyUp(Key::W));
  // Maps to None, which must not count as a held key.
  events.key(GLFW_KEY_F13, GLFW_PRESS);
  EXPECT_FALSE(in().anyKey());
}

TEST_F(WindowInputTest, LosingTheFocusLetsGoOfEverything) {
  events.key(GLFW_KEY_W, GLFW_PRESS);
  events.key(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS);
  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  frame();
  // No release events follow here, so the held keys and the button must be let go by this call.
  // The touch is Canceled rather than Ended, which lets the game tell it from a finished tap.
  events.focusLost();
  EXPECT_FALSE(in().anyKey());
  EXPECT_FALSE(in().getMouseButton(0));
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Canceled);
  // Coming back, a press starts a fresh touch.
  frame();
  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Began);
}

}  // namespace

namespace {

TEST_F(WindowInputTest, RightButtonDuringADragMirrorsASecondFinger) {
  events.cursorMoved(600, 360);
  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  events.mouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
  ASSERT_EQ(in().touchCount(), 2);
  // Only the change in distance is checked, so the test does not depend on where the mirror point
  // lies. The cursor goes 40 to the left, the mirrored finger 40 to the right, and the gap grows
  // by 80.
  const float before = glm::distance(in().getTouch(0).position, in().getTouch(1).position);
  frame();
  events.cursorMoved(560, 360);  // away from the mirror point: the fingers spread
  const float after = glm::distance(in().getTouch(0).position, in().getTouch(1).position);
  EXPECT_NEAR(after - before, 80, 1e-3f);
  events.mouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
  EXPECT_EQ(in().getTouch(1).phase, TouchPhase::Ended);
  // The first finger is untouched by the release and keeps the phase from its move in this same
  // frame.
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Moved);
}

TEST_F(WindowInputTest, AWheelNotchIsAShortPinchThatNeverLifts) {
  events.cursorMoved(640, 360);
  // Only notes the notch; the pinch itself advances one stage per events.frame(): down, spread,
  // taken away, nothing. The fingers start 100 pixels either side of the cursor, at 540 and 740.
  events.scrolled(1);
  events.frame();  // fingers down around the cursor
  ASSERT_EQ(in().touchCount(), 2);
  EXPECT_EQ(in().getTouch(0).position, (Vec2{540, 360}));
  EXPECT_EQ(in().getTouch(1).position, (Vec2{740, 360}));
  frame();
  events.frame();  // the second finger spreads by a notch's worth
  EXPECT_EQ(in().getTouch(1).deltaPosition, (Vec2{WindowInput::kPinchPixelsPerNotch, 0}));
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Stationary);
  frame();
  events.frame();  // and both are taken away
  EXPECT_EQ(in().getTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(in().getTouch(1).phase, TouchPhase::Canceled);
  frame();
  events.frame();
  EXPECT_EQ(in().touchCount(), 0);

  // While the player's finger is down, the wheel does nothing.
  events.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  // Were the notch kept or played, a later touch count would be higher than the one real finger.
  events.scrolled(-3);
  events.frame();
  EXPECT_EQ(in().touchCount(), 1);
}

TEST_F(WindowInputTest, TypedCharactersAndEditingKeysBecomeTypedText) {
  // The first four code points need one, two, three and four bytes of UTF-8. The control character
  // 0x07 and the lone surrogate 0xD800 leave nothing in the text.
  for (unsigned c : {0x41u, 0x416u, 0x20ACu, 0x1F697u, 0x07u, 0xD800u}) events.character(c);
  events.key(GLFW_KEY_BACKSPACE, GLFW_PRESS);
  // Unlike a game key, a repeated editing key does count again: press and repeat give one \b each.
  events.key(GLFW_KEY_BACKSPACE, GLFW_REPEAT);
  events.key(GLFW_KEY_ENTER, GLFW_PRESS);
  EXPECT_EQ(in().inputString(), "A\xD0\x96\xE2\x82\xAC\xF0\x9F\x9A\x97\b\b\n");
  frame();
  EXPECT_EQ(in().inputString(), "");
}

}  // namespace
