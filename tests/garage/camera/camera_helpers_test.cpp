// The drag surface, the start-up zoom setter and the viewpoint buttons.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "garage/CameraSetter.h"
#include "garage/ChangeCamerasPosition.h"
#include "garage/camera/camera_rig.h"
#include "platform/engine/reflection.h"

namespace camera_test {
namespace {

using game::CameraDragController;
using platform::PointerEvent;

// Drag surface --------------------------------------------------------------------

struct PointerStep {
  PointerEvent event;
  bool pressingAfter;
  const char* logged;                 // the line it writes, or null
  std::optional<bool> raised;         // what onDragEvent carried, if anything
};

// The drag signal is static and outlives the fixture, while the listener captures this. TearDown
// must therefore remove it, or a later test's event would reach a destroyed fixture.
class DragSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.loaded);
    token = CameraDragController::onDragEvent.add([this](bool down) { raised.push_back(down); });
  }
  void TearDown() override { CameraDragController::onDragEvent.remove(token); }

  CameraDragController& surface() { return *rig.surface->getComponent<CameraDragController>(); }

  CameraRig rig;
  platform::Signal<bool>::Token token = 0;
  std::vector<bool> raised;
};

TEST_F(DragSurfaceTest, PointerEventsSetPressingLogAndRaise) {
  // The steps build on each other, since one surface keeps its state throughout. BeginDrag raises
  // true while isPressing is still false; the first Drag sets it. EndDrag clears it silently, and
  // only Up raises false.
  const std::vector<PointerStep> steps = {
      {PointerEvent::Down, false, nullptr, std::nullopt},  // a press alone is not a drag
      {PointerEvent::BeginDrag, false, "Pointer Down", true},
      {PointerEvent::Drag, true, nullptr, std::nullopt},
      {PointerEvent::Drag, true, nullptr, std::nullopt},
      {PointerEvent::EndDrag, false, nullptr, std::nullopt},
      {PointerEvent::Up, false, "Pointer Up", false},
  };
  EXPECT_EQ(&CameraDragController::Instance(), &surface());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    const auto& s = steps[i];
    // Each step is judged alone: the "Pointer Down" left from step 1 would fail the empty-log
    // check of step 2.
    rig.t.log().clear();
    raised.clear();
    platform::sendPointerEvent(*rig.surface, s.event);
    EXPECT_EQ(surface().isPressing, s.pressingAfter);
    EXPECT_EQ(CameraDragController::Instance().isPressing, s.pressingAfter);
    if (s.logged) {
      EXPECT_TRUE(rig.t.log().contains(s.logged));
    } else {
      EXPECT_TRUE(rig.t.log().lines().empty());
    }
    if (s.raised) {
      // Comparing whole vectors also proves that the signal was raised exactly once.
      EXPECT_EQ(raised, std::vector<bool>{*s.raised});
    } else {
      EXPECT_TRUE(raised.empty());
    }
  }
}

// The token is removed here and again in TearDown, so remove() has to accept one that is already
// gone.
TEST_F(DragSurfaceTest, WithoutAListenerOnlyLogs) {
  CameraDragController::onDragEvent.remove(token);
  platform::sendPointerEvent(*rig.surface, PointerEvent::BeginDrag);
  platform::sendPointerEvent(*rig.surface, PointerEvent::Up);
  EXPECT_TRUE(rig.t.log().contains("Pointer Down"));
  EXPECT_TRUE(rig.t.log().contains("Pointer Up"));
  EXPECT_TRUE(raised.empty());
}

TEST_F(DragSurfaceTest, HidingTheSurfaceMidDragLetsTheCameraRest) {
  platform::sendPointerEvent(*rig.surface, PointerEvent::Drag);
  rig.t.frames(1);
  ASSERT_TRUE(CameraDragController::Instance().isPressing);
  ASSERT_GT(rig.camera->timerResetTime, 4.9f);
  rig.t.world.find("Canvas")->SetActive(false);  // no end of drag will come
  EXPECT_FALSE(CameraDragController::Instance().isPressing);
  // Slightly longer than the roughly 5 s the drag left on the timer, so it can reach zero only if
  // the hidden surface no longer counts as pressing.
  rig.t.seconds(5.2);
  EXPECT_FLOAT_EQ(rig.camera->timerResetTime, 0);
}

TEST(DragSurfaceStandBy, WithoutASurfaceNobodyIsPressing) {
  {
    // The inner scope destroys the world while its surface is still pressing, so the checks below
    // show that no pressed state leaks out of it.
    CameraRig rig;
    ASSERT_TRUE(rig.loaded);
    platform::sendPointerEvent(*rig.surface, PointerEvent::Drag);
    ASSERT_TRUE(CameraDragController::Instance().isPressing);
  }
  // The garage is gone: the stand-by answers, and it never presses, even if
  // someone wrote to it.
  CameraDragController& standBy = CameraDragController::Instance();
  EXPECT_FALSE(standBy.isPressing);
  standBy.isPressing = true;
  EXPECT_FALSE(CameraDragController::Instance().isPressing);
}

// CameraSetter ------------------------------------------------------------------

TEST(CameraSetterTest, SetsTheZoomATenthOfASecondAfterStart) {
  RigOptions o;
  // The text starts with a comma because the rig splices it in after the last object of its array.
  o.extraObjects = R"(, {"name": "Setter", "components": [
      {"type": "CameraSetter", "desire": 3.5, "GarageCamera": "Main Camera"}]})";
  CameraRig rig(o);  // one frame run
  ASSERT_TRUE(rig.loaded);
  // The rig's own first frame counts: 1 + 3 frames at 1/60 s is 0.067 s, and three more make 7
  // frames, 0.117 s. The two checks thus lie on either side of the 0.1 s delay.
  rig.t.frames(3);  // 0.067 s
  EXPECT_FLOAT_EQ(rig.camera->desiredDistance, 8);  // still the measured distance
  rig.t.frames(3);  // 0.117 s
  EXPECT_FLOAT_EQ(rig.camera->desiredDistance, 3.5f);
  rig.t.frames(60);  // the camera is still steering itself and eases in
  // desiredDistance jumps at once, but currentDistance needs these frames to catch up. The target
  // is at the origin, so the length of the camera's position is its distance.
  EXPECT_NEAR(rig.camera->currentDistance, 3.5f, 0.01f);
  EXPECT_NEAR(glm::length(rig.cameraTransform().position()), 3.5f, 0.01f);
}

TEST(CameraSetterTest, WithoutACameraItDoesNothing) {
  RigOptions o;
  o.extraObjects = R"(, {"name": "Setter", "components": [{"type": "CameraSetter", "desire": 3.5}]})";
  CameraRig rig(o);
  ASSERT_TRUE(rig.loaded);
  // With the rig's first frame this is 11 frames, 0.183 s, well past the moment the setter would
  // have acted.
  rig.t.frames(10);
  EXPECT_FLOAT_EQ(rig.camera->desiredDistance, 8);
}

// Viewpoints --------------------------------------------------------------------

class ViewpointTest : public ::testing::Test {
 protected:
  // The rig is built in the constructor, where ASSERT macros cannot be used, so each test checks
  // rig.loaded itself. options() is static because it runs before the members exist.
  ViewpointTest() : rig(options()) {}
  static RigOptions options() {
    RigOptions o;
    // Viewpoints has no position or rotation of its own, so Front's local values are also its
    // world values.
    o.extraObjects = R"(, {"name": "Viewpoints", "components": [
        {"type": "ChangeCamerasPosition", "GarageCamera": "Main Camera"}],
      "children": [{"name": "Front", "position": [1, 2, 6], "rotation": [15, 190, 0]}]})";
    return o;
  }
  void setPosition(platform::GameObject* viewpoint) {
    auto* buttons = rig.t.world.find("Viewpoints")->getComponent<game::ChangeCamerasPosition>();
    // Calling by name through the registry also checks that SetPosition is registered and takes an
    // object argument.
    ASSERT_TRUE(rig.t.world.registry().call(*buttons, "SetPosition", platform::Arg(viewpoint)));
  }
  platform::GameObject* front() { return rig.t.world.find("Viewpoints/Front"); }

  CameraRig rig;
};

TEST_F(ViewpointTest, PlacesTheCameraAtTheViewpoint) {
  ASSERT_TRUE(rig.loaded);
  setPosition(front());
  // No frame has run since the call, so this is the placement itself, before the camera's own
  // update can change it.
  EXPECT_EQ(rig.cameraTransform().position(), (Vec3{1, 2, 6}));
  // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1.
  EXPECT_NEAR(std::fabs(glm::dot(rig.cameraTransform().rotation(), platform::eulerDegrees(15, 190, 0))), 1.0f, 1e-5f);
}

TEST_F(ViewpointTest, OnceTheTimerIsOutTheCameraStaysAndTurnsToTheTarget) {
  ASSERT_TRUE(rig.loaded);
  // Lets the timer run out first; while it runs, the camera steers itself and would leave the
  // viewpoint, as the next test shows.
  rig.t.seconds(2.5);
  ASSERT_FLOAT_EQ(rig.camera->timerResetTime, 0);
  setPosition(front());
  rig.t.frames(10);
  EXPECT_EQ(rig.cameraTransform().position(), (Vec3{1, 2, 6}));
  EXPECT_LT(offTarget(rig), 0.05f);
}

TEST_F(ViewpointTest, WhileSteeringTheOrbitTakesOver) {
  ASSERT_TRUE(rig.loaded);
  // Sends a Drag, so the surface is pressing when the camera updates in the following frame.
  rig.press();
  setPosition(front());
  rig.t.frames(1);
  // Back on the orbit: 8 m behind the target, wherever the viewpoint was.
  EXPECT_NEAR(glm::length(rig.cameraTransform().position()), 8, 0.01f);
}

TEST_F(ViewpointTest, NoViewpointLeavesTheCamera) {
  ASSERT_TRUE(rig.loaded);
  const Vec3 before = rig.cameraTransform().position();
  // The helper still expects the call to succeed: a null viewpoint is reported in the log, not as
  // a failed call.
  setPosition(nullptr);
  EXPECT_EQ(rig.cameraTransform().position(), before);
  EXPECT_TRUE(rig.t.log().contains("no viewpoint"));
}

}  // namespace
}  // namespace camera_test
