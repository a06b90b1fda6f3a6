// Input edges last one frame; touches step through their phases.

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "support/service_world.h"

using platform::Input;
using platform::Key;
using platform::TouchPhase;

namespace {

// GoogleTest builds a fresh fixture, and so a fresh world, for each test, so no key, touch or axis
// carries over. Between calls, t.frames(1) is what ends a frame and retires its edges.
class InputTest : public ::testing::Test {
 protected:
  Input& input() { return t.service<Input>(); }
  testing_support::ServiceWorld t;
};

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
  input().pressKey(Key::Escape);
  EXPECT_TRUE(input().getKeyDown(Key::Escape));
  EXPECT_TRUE(input().getKey(Key::Escape));
  EXPECT_TRUE(input().anyKeyDown());
  input().pressKey(Key::Escape);  // still held: no second edge
  // The down edge goes with the frame step, while the held state stays until releaseKey. The
  // repeated press above must not set the edge again.
  t.frames(1);
  EXPECT_FALSE(input().getKeyDown(Key::Escape));
  EXPECT_TRUE(input().getKey(Key::Escape));

  input().releaseKey(Key::Escape);
  EXPECT_TRUE(input().getKeyUp(Key::Escape));
  EXPECT_FALSE(input().getKey(Key::Escape));
  t.frames(1);
  EXPECT_FALSE(input().getKeyUp(Key::Escape));
  EXPECT_FALSE(input().anyKey());
}

// Press and release land in the same frame, so both edges must read true although the button is
// already up. Code that polls only the held state would miss such a tap.
TEST_F(InputTest, TapWithinOneFrameShowsBothEdges) {
  input().pressMouseButton(0);
  input().releaseMouseButton(0);
  EXPECT_TRUE(input().getMouseButtonDown(0));
  EXPECT_TRUE(input().getMouseButtonUp(0));
  EXPECT_FALSE(input().getMouseButton(0));
  EXPECT_FALSE(input().getMouseButton(99));  // no such button
  t.frames(1);
  EXPECT_FALSE(input().getMouseButtonDown(0));
  EXPECT_FALSE(input().getMouseButtonUp(0));
}

TEST_F(InputTest, TouchGoesFromBeganThroughMovedToGone) {
  // Touches are begun, moved and ended by finger id, here 3, but read back by index, here 0.
  input().beginTouch(3, {100, 200});
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Began);
  t.frames(1);
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);

  // The delta is summed over the frame: (100,200) to (110,195) gives (10,-5), then to (130,190)
  // gives (20,-5), together (30,-10). The position is simply the latest one.
  input().moveTouch(3, {110, 195});
  input().moveTouch(3, {130, 190});  // two moves in one frame add up
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input().getTouch(0).deltaPosition, platform::Vec2(30, -10));
  EXPECT_EQ(input().getTouch(0).position, platform::Vec2(130, 190));
  t.frames(1);
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input().getTouch(0).deltaPosition, platform::Vec2(0, 0));

  // An ended touch stays readable for the rest of its frame, so a reader can still see the Ended
  // phase. It leaves the list on the next step.
  input().endTouch(3);
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Ended);
  t.frames(1);
  EXPECT_EQ(input().touchCount(), 0);
  EXPECT_EQ(input().getTouch(0).fingerId, -1);  // out of range reads as no touch
}

TEST_F(InputTest, SecondFingerIsCountedSeparately) {
  input().beginTouch(0, {10, 10});
  input().beginTouch(1, {50, 50});
  t.frames(1);
  input().moveTouch(1, {60, 50});
  EXPECT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input().getTouch(1).phase, TouchPhase::Moved);
  // Once the cancelled touch is dropped, the list closes up and finger 1 moves from index 1 to
  // index 0. An index is therefore no lasting identity across frames; fingerId is.
  input().cancelTouch(0);
  t.frames(1);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().getTouch(0).fingerId, 1);
}

TEST_F(InputTest, MouseAxesLastOneFrameButSetAxesHold) {
  input().moveMouse({40, -20});
  // Mouse axes report a tenth of the movement: 40 gives 4.0 and -20 gives -2.0. They fall back to
  // zero after the frame, while an axis set by setAxis holds.
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 4.0f);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -2.0f);
  input().setAxis("Horizontal", -1);
  t.frames(1);
  EXPECT_FLOAT_EQ(input().getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input().mousePosition(), platform::Vec2(40, -20));
  EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(input().getAxis("Nothing"), 0.0f);
}

TEST(KeyNameTest, NamesReadBothWays) {
  EXPECT_EQ(platform::keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(platform::keyFromName("left shift"), Key::LeftShift);
  EXPECT_EQ(platform::keyFromName("7"), Key::Alpha7);
  EXPECT_EQ(platform::keyFromName("hyperdrive"), Key::None);
  // Each key needs a name of its own: if two shared one, keyFromName could return only one of them
  // and the other would fail here.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    EXPECT_EQ(platform::keyFromName(platform::keyName(static_cast<Key>(k))), static_cast<Key>(k));
}

}  // namespace
