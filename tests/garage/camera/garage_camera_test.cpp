// The garage orbit camera: start measurement, drag and pinch limits, yaw
// wrapping, the self-steering timer, focus and reset, mouse versus touch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "garage/camera/camera_rig.h"
#include "platform/engine/reflection.h"
#include "platform/render/camera.h"

namespace camera_test {
namespace {

using game::GarageCamera;

constexpr float kEps = 1e-3f;

void expectNear(Vec3 a, Vec3 b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ClampAngle ------------------------------------------------------------------

struct ClampCase {
  float angle, min, max, expected;
};

TEST(GarageCameraClampAngle, BringsTheAngleOnceIntoRangeThenClamps) {
  const std::vector<ClampCase> cases = {
      {-400, -80, 80, -40},      // below -360: one turn added
      {100, -80, 80, 80},        // plain clamp
      {400, -80, 80, 40},        // above 360: one turn taken off
      {-90, -80, 80, -80},
      {30, -80, 80, 30},
      {-720, -1000, 1000, -360}, // only one turn, never a full wrap
      {360, -1000, 1000, 360},   // exactly 360 is left alone
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(GarageCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << "angle " << c.angle;
}

// Start -----------------------------------------------------------------------

struct InitCase {
  const char* name;
  Vec3 targetPos, cameraPos, cameraRot;
  float distance, xDeg, yDeg;
};

TEST(GarageCameraInit, MeasuresDistanceAndOrbitAnglesFromThePlacement) {
  // The angles are those of the camera's place around the target, with their
  // signs; the camera's own turn does not count, it is turned to the target.
  const std::vector<InitCase> cases = {
      {"behind", {0, 0, 0}, {0, 0, -8}, {0, 0, 0}, 8, 0, 0},
      {"in front", {0, 0, 0}, {0, 0, 8}, {0, 0, 0}, 8, 180, 0},
      {"right and above", {1, 1, 1}, {4, 5, 1}, {20, 30, 0}, 5, -90, 53.1301f},
      {"looking away", {0, 0, 0}, {0, 0, -2}, {0, -45, 0}, 2, 0, 0},
      {"garage placement", {0, 0.8f, 0}, {3.5f, 1.8f, -5}, {0, 0, 0}, 6.1847f, -34.992f, 9.3040f},
      {"right overhead: pitch held to the limit", {0, 0, 0}, {0, 3, 0}, {-10, 0, 0}, 3, 0, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigOptions o;
    o.targetPosition = c.targetPos;
    o.cameraPosition = c.cameraPos;
    o.cameraRotation = c.cameraRot;
    o.extraCameraFields = R"(, "minDistance": 1.5, "maxDistance": 12)";
    // Measured before any steering: a camera without a drag surface whose
    // timer is already out stays exactly where the scene put it.
    o.extraCameraFields += R"(, "timerResetTime": 0)";
    o.dragSurface = false;
    CameraRig rig(o);
    ASSERT_TRUE(rig.loaded);
    const GarageCamera& cam = *rig.camera;
    EXPECT_NEAR(cam.distance, c.distance, kEps);
    EXPECT_NEAR(cam.currentDistance, c.distance, kEps);
    EXPECT_NEAR(cam.desiredDistance, c.distance, kEps);
    EXPECT_NEAR(cam.xDeg, c.xDeg, 0.01f);
    EXPECT_NEAR(cam.yDeg, c.yDeg, 0.01f);
    expectNear(cam.defaultTargetPosition, c.targetPos);
    expectNear(cam.currentTargetPosition, c.targetPos);
    expectNear(cam.desiredTargetPosition, c.targetPos);
    expectNear(cam.position, c.cameraPos);
    expectNear(rig.cameraTransform().position(), c.cameraPos);
    EXPECT_NEAR(std::fabs(glm::dot(cam.rotation, platform::eulerDegrees(c.yDeg, c.xDeg, 0))), 1.0f, 1e-5f);
    if (std::fabs(c.yDeg) < 80) {  // a camera held off its place just looks at the target
      EXPECT_NEAR(std::fabs(glm::dot(rig.cameraTransform().rotation(), cam.rotation)), 1.0f, 1e-6f);
      EXPECT_LT(offTarget(rig), 0.05f);
    }
    EXPECT_FLOAT_EQ(cam.defaultMinDistance, 1.5f);
    EXPECT_FLOAT_EQ(cam.defaultMaxDistance, 12);
    EXPECT_TRUE(cam.isTargetReset);
  }
}

struct PlacementCase {
  const char* name;
  Vec3 cameraPos, cameraRot;
};

TEST(GarageCameraInit, SteeringStartsWhereTheSceneLeftTheCameraWithoutAJump) {
  // The camera steers itself from its first frame; it must go on from its
  // placement, however the scene turned it, not leap onto another orbit.
  const std::vector<PlacementCase> cases = {
      {"garage placement, not looking at the car", {3.5f, 1.8f, -5}, {0, 0, 0}},
      {"left, looking at the car", {-4, 0, -6.9282f}, {0, 30, 0}},
      {"right, looking at the car", {4, 0, -6.9282f}, {0, -30, 0}},
      {"below, looking up", {0, -2, -6}, {-18.43f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigOptions o;
    o.cameraPosition = c.cameraPos;
    o.cameraRotation = c.cameraRot;
    CameraRig rig(o);  // its first frame has run
    ASSERT_TRUE(rig.loaded);
    ASSERT_GT(rig.camera->timerResetTime, 1.9f);
    for (int frame = 0; frame < 30; ++frame) {
      expectNear(rig.cameraTransform().position(), c.cameraPos, 1e-3f);
      EXPECT_LT(offTarget(rig), 0.05f);
      rig.t.frames(1);
    }
  }
}

TEST(GarageCameraInit, InstanceIsTheLiveCameraAndGoesWithItsScene) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  EXPECT_EQ(GarageCamera::Instance(), rig.camera);
  EXPECT_EQ(rig.camera->thisCamera, rig.camera->gameObject().getComponent<platform::Camera>());
  ASSERT_TRUE(rig.t.loadSceneText("Race", R"({"objects": [{"name": "Empty"}]})"));
  rig.t.frames(1);
  EXPECT_EQ(GarageCamera::Instance(), nullptr);
}

TEST(GarageCameraInit, MissingTargetIsReportedAndNothingMoves) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Garage", R"({"objects": [
    {"name": "Main Camera", "position": [1, 2, 3], "components": [{"type": "GarageCamera"}]}]})"));
  t.frames(30);
  EXPECT_TRUE(t.log().contains("has no target"));
  expectNear(t.world.find("Main Camera")->transform().position(), {1, 2, 3});
}

// Drag ------------------------------------------------------------------------

struct PitchCase {
  const char* name;
  std::vector<float> dyPerFrame;  // finger movement up the screen, 0.1 degrees a pixel
  float expectedEnd;
};

TEST(GarageCameraDrag, PitchNeverLeavesTheLimits) {
  const std::vector<PitchCase> cases = {
      {"long drag up", std::vector<float>(30, 1000), -80},
      {"long drag down", std::vector<float>(30, -1000), 80},
      {"one huge flick", {1e6f}, -80},
      {"back and forth", {500, -2000, 300, -50}, 55},
      {"small drag stays free", {30, 30}, -6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig;
    ASSERT_TRUE(rig.loaded);
    rig.press();
    rig.touch(0, {500, 500});
    for (float dy : c.dyPerFrame) {
      rig.move({0, dy});
      ASSERT_GE(rig.camera->yDeg, -80);
      ASSERT_LE(rig.camera->yDeg, 80);
    }
    EXPECT_NEAR(rig.camera->yDeg, c.expectedEnd, kEps);
    // The camera itself follows, and never tips past the limit either.
    rig.t.frames(120);
    const float pitch = std::asin(std::fabs(rig.cameraTransform().forward().y)) * platform::kRad2Deg;
    EXPECT_LE(pitch, 80.01f);
    EXPECT_NEAR(pitch, std::fabs(c.expectedEnd), 0.05f);
  }
}

struct YawCase {
  float start, dx, expected;
};

TEST(GarageCameraDrag, YawWrapsKeepingTheSignOfTheTurn) {
  // On the rig's screen a finger movement of dx pixels turns dx / 10 degrees.
  const std::vector<YawCase> cases = {
      {359, 20, 1},     // right past 360 goes on from 0
      {-359, -20, -1},  // left past -360 goes on from -0
      {0, -10, -1},     // a left turn stays negative, not 359
      {-1, 20, 1},
      {350, 5, 350.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.dx);
    CameraRig rig;
    ASSERT_TRUE(rig.loaded);
    rig.press();
    rig.touch(0, {500, 500});
    rig.camera->xDeg = c.start;
    rig.move({c.dx, 0});
    EXPECT_NEAR(rig.camera->xDeg, c.expected, kEps);
  }
}

struct SwipeCase {
  const char* name;
  int screenWidth;
  float swipeShare;  // of the screen width
  const char* speed; // xSpeed setting, empty for the default 5
  float expectedTurn;
};

TEST(GarageCameraDrag, FullWidthSwipeTurnsHalfWayRoundOnAnyScreen) {
  const std::vector<SwipeCase> cases = {
      {"headless runner's screen", 1920, 1, "", 180},
      {"portrait phone", 1080, 1, "", 180},
      {"wide tablet", 2560, 1, "", 180},
      {"half a swipe", 1920, 0.5f, "", 90},
      {"back the other way", 1920, -1, "", -180},
      {"slower camera", 1920, 1, R"(, "xSpeed": 2.5)", 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigOptions o;
    o.screenWidth = c.screenWidth;
    o.extraCameraFields = c.speed;
    CameraRig rig(o);
    ASSERT_TRUE(rig.loaded);
    rig.press();
    rig.touch(0, {10, 500});
    const float perFrame = static_cast<float>(c.screenWidth) * c.swipeShare / 12;
    rig.drag({perFrame, 0}, 12);
    EXPECT_NEAR(rig.camera->xDeg, c.expectedTurn, 0.01f);
    EXPECT_NEAR(rig.camera->yDeg, 0, kEps);
  }
}

TEST(GarageCameraDrag, OrbitKeepsTheDistanceAndFacesTheTarget) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  rig.press();
  rig.touch(0, {500, 500});
  rig.drag({90, -30}, 10);  // 90 degrees right, 30 degrees down
  EXPECT_NEAR(rig.camera->xDeg, 90, kEps);
  EXPECT_NEAR(rig.camera->yDeg, 30, kEps);
  rig.t.frames(120);
  const Vec3 pos = rig.cameraTransform().position();
  EXPECT_NEAR(glm::length(pos), 8, 0.01f);
  // Yaw 90 puts the camera on the -X side looking along +X; pitch 30 lifts it.
  expectNear(pos, {-8 * std::cos(30 * platform::kDeg2Rad), 8 * std::sin(30 * platform::kDeg2Rad), 0}, 0.02f);
  EXPECT_LT(offTarget(rig), 0.1f);
}

TEST(GarageCameraDrag, OneFrameEasesRotationPositionAndTargetByTheirRates) {
  RigOptions o;
  o.extraCameraFields = R"(, "rotationSpeedMultiplier": 10, "targetOffset": [0, -1, 0])";
  CameraRig rig(o);
  ASSERT_TRUE(rig.loaded);
  rig.t.frames(1);  // settle the offset
  rig.press();
  rig.touch(0, {500, 500});
  rig.camera->desiredTargetPosition = {0, 0, 12};
  const platform::Quat before = rig.cameraTransform().rotation();
  rig.move({900, 0});  // a 90 degree turn in one frame
  const platform::Quat desired = platform::eulerDegrees(0, 90, 0);
  // Rotation: fixed step x rotationSpeedMultiplier = 0.2 of the way.
  const platform::Quat turned = platform::lerpRotation(before, desired, 0.2f);
  EXPECT_NEAR(std::fabs(glm::dot(rig.cameraTransform().rotation(), turned)), 1.0f, 1e-6f);
  // Target: frame time x 5 = 1/12 of the way.
  const Vec3 target = {0, 0, 1};
  expectNear(rig.target->transform().position(), target, 1e-4f);
  // Position: the orbit rotation eases by fixed step x zoomDampening = 0.1,
  // and the offset is taken off.
  const platform::Quat orbit = platform::lerpRotation(before, desired, 0.1f);
  expectNear(rig.cameraTransform().position(), target - (orbit * platform::kForward) * 8.0f - Vec3{0, -1, 0}, 1e-4f);
}

TEST(GarageCameraDrag, FingerThatDoesNotMoveOrAFreeSurfaceDoesNotTurn) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  rig.touch(0, {500, 500});
  rig.drag({300, 300}, 3);  // moving, but the surface is not pressed
  EXPECT_FLOAT_EQ(rig.camera->xDeg, 0);
  EXPECT_FLOAT_EQ(rig.camera->yDeg, 0);
  rig.press();
  rig.t.frames(3);  // pressed, but the finger rests
  EXPECT_FLOAT_EQ(rig.camera->xDeg, 0);
  EXPECT_FLOAT_EQ(rig.camera->yDeg, 0);
}

// Pinch -----------------------------------------------------------------------

struct SpreadCase {
  float zoom;        // desiredDistance before the pinch
  float fingerMove;  // each finger moves this far outward (negative: inward)
  float expected;
};

TEST(GarageCameraPinch, ZoomChangesByTheSpreadInProportionToTheZoom) {
  // zoom + (old spread - new spread) x 0.02 x 10 x 0.0025 x |zoom|:
  // fingers apart zoom in, together zoom out, by a share of the zoom.
  const std::vector<SpreadCase> cases = {
      {8, 50, 7.6f},   // 100 px apart -> 200 px apart
      {4, 50, 3.8f},
      {4, -25, 4.1f},  // 100 px -> 50 px
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", fingers " << c.fingerMove);
    CameraRig rig;
    ASSERT_TRUE(rig.loaded);
    rig.camera->desiredDistance = c.zoom;
    rig.press();
    rig.touch(0, {100, 100});
    rig.touch(1, {200, 100});
    rig.move({-c.fingerMove, 0}, {c.fingerMove, 0}, true);
    EXPECT_FLOAT_EQ(rig.camera->prevTouchDeltaMag, 100);
    EXPECT_FLOAT_EQ(rig.camera->TouchDeltaMag, 100 + 2 * c.fingerMove);
    EXPECT_FLOAT_EQ(rig.camera->deltaMagDiff, -2 * c.fingerMove);
    EXPECT_NEAR(rig.camera->desiredDistance, c.expected, 1e-4f);
  }
}

TEST(GarageCameraPinch, NeedsTheSurfacePressed) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  rig.touch(0, {100, 100});
  rig.touch(1, {200, 100});
  rig.move({-50, 0}, {50, 0}, true);
  EXPECT_FLOAT_EQ(rig.camera->desiredDistance, 8);
}

struct PinchCase {
  const char* name;
  bool focused;     // after SetTargetAndRotation: range [1, 4]
  bool apart;       // fingers spread (zoom in) or close (zoom out)
  float expected;   // the limit the zoom ends on
};

TEST(GarageCameraPinch, ZoomStaysWithinTheCurrentRange) {
  const std::vector<PinchCase> cases = {
      {"zoom in, garage range", false, true, 0.6f},
      {"zoom out, garage range", false, false, 20},
      {"zoom in, focus range", true, true, 1},
      {"zoom out, focus range", true, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig;
    ASSERT_TRUE(rig.loaded);
    if (c.focused) rig.camera->SetTargetAndRotation({10, 50, 0}, rig.focus);
    rig.press();
    // Only the second finger moves, so the pinch is not also a drag.
    rig.touch(0, {0, 0});
    rig.touch(1, {c.apart ? 100.0f : 10100.0f, 0});
    for (int i = 0; i < 200; ++i) {
      rig.move({0, 0}, {c.apart ? 50.0f : -50.0f, 0}, true);
      ASSERT_GE(rig.camera->desiredDistance, rig.camera->minDistance);
      ASSERT_LE(rig.camera->desiredDistance, rig.camera->maxDistance);
    }
    EXPECT_NEAR(rig.camera->desiredDistance, c.expected, kEps);
    EXPECT_NEAR(rig.camera->currentDistance, c.expected, 0.01f);
    EXPECT_NEAR(glm::distance(rig.cameraTransform().position(), rig.target->transform().position()), c.expected, 0.02f);
    EXPECT_EQ(rig.camera->isTargetReset, !c.focused);
    if (c.focused) {
      EXPECT_FLOAT_EQ(rig.camera->xDeg, 50);  // still the focus angles
    }
  }
}

// Focus and reset ---------------------------------------------------------------

TEST(GarageCameraFocus, SetTargetAndRotationAimsAtTheNewPointUpClose) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  rig.t.frames(150);  // the start timer is out
  ASSERT_FLOAT_EQ(rig.camera->timerResetTime, 0);
  rig.camera->SetTargetAndRotation({10, 50, 0}, rig.focus);
  const GarageCamera& cam = *rig.camera;
  EXPECT_FALSE(cam.isTargetReset);
  EXPECT_FLOAT_EQ(cam.timerResetTime, 5);
  EXPECT_FLOAT_EQ(cam.xDeg, 50);
  EXPECT_FLOAT_EQ(cam.yDeg, 10);
  EXPECT_FLOAT_EQ(cam.desiredDistance, 2);
  EXPECT_FLOAT_EQ(cam.minDistance, 1);
  EXPECT_FLOAT_EQ(cam.maxDistance, 4);
  expectNear(cam.desiredTargetPosition, {2, 1, 0});
  rig.t.frames(120);  // steering again for 5 s: the view eases onto the focus point
  expectNear(rig.target->transform().position(), {2, 1, 0}, 0.01f);
  EXPECT_NEAR(glm::distance(rig.cameraTransform().position(), rig.target->transform().position()), 2, 0.02f);
  EXPECT_LT(offTarget(rig), 0.5f);
}

struct SnapBackCase {
  const char* name;
  bool editor;
};

TEST(GarageCameraFocus, FirstDragAfterAFocusSnapsBackToTheGarageView) {
  for (const SnapBackCase c : {SnapBackCase{"touch", false}, SnapBackCase{"mouse", true}}) {
    SCOPED_TRACE(c.name);
    RigOptions o;
    o.targetPosition = {0, 0.5f, 0};
    o.cameraPosition = {0, 0.5f, -8};
    o.editor = c.editor;
    CameraRig rig(o);
    ASSERT_TRUE(rig.loaded);
    rig.camera->SetTargetAndRotation({10, 50, 0}, rig.focus);
    rig.t.frames(60);
    ASSERT_FALSE(rig.camera->isTargetReset);
    rig.press();
    if (c.editor) {
      rig.input().setAxis("Mouse X", 1);
      rig.t.frames(1);
      rig.input().setAxis("Mouse X", 0);
    } else {
      rig.touch(0, {500, 500});
      rig.move({100, 0});
    }
    const GarageCamera& cam = *rig.camera;
    EXPECT_TRUE(cam.isTargetReset);
    expectNear(cam.desiredTargetPosition, {0, 0.5f, 0});
    EXPECT_FLOAT_EQ(cam.desiredDistance, 8);
    EXPECT_FLOAT_EQ(cam.minDistance, 0.6f);
    EXPECT_FLOAT_EQ(cam.maxDistance, 20);
    EXPECT_FLOAT_EQ(cam.timerResetTime, 5);
    rig.t.frames(180);
    expectNear(rig.target->transform().position(), {0, 0.5f, 0}, 0.01f);
    EXPECT_NEAR(cam.currentDistance, 8, 0.01f);
  }
}

TEST(GarageCameraFocus, ResetTargetFromTheInterfaceRestoresTheStartRange) {
  RigOptions o;
  o.extraCameraFields = R"(, "minDistance": 3, "maxDistance": 6)";
  CameraRig rig(o);
  ASSERT_TRUE(rig.loaded);
  rig.camera->SetTargetAndRotation({0, 0, 0}, rig.focus);
  rig.t.frames(200);
  ASSERT_TRUE(rig.t.world.registry().call(*rig.camera, "ResetTarget", {}));
  EXPECT_TRUE(rig.camera->isTargetReset);
  EXPECT_FLOAT_EQ(rig.camera->minDistance, 3);
  EXPECT_FLOAT_EQ(rig.camera->maxDistance, 6);
  EXPECT_FLOAT_EQ(rig.camera->timerResetTime, 5);
  rig.t.frames(120);
  // Asked for 8, held to the start range's 6.
  EXPECT_FLOAT_EQ(rig.camera->desiredDistance, 6);
  EXPECT_NEAR(rig.camera->currentDistance, 6, 0.01f);
  expectNear(rig.target->transform().position(), {0, 0, 0}, 0.01f);
}

// The self-steering timer -------------------------------------------------------

TEST(GarageCameraTimer, SteersItselfForTwoSecondsAfterStartThenOnlyLooks) {
  // Placed at yaw -30 looking at the target, in a garage without any drag
  // surface: for two seconds the camera steers itself, staying on its orbit
  // where it was put, and follows the target when that moves.
  RigOptions o;
  o.cameraPosition = {4, 0, -6.9282f};
  o.cameraRotation = {0, -30, 0};
  o.dragSurface = false;
  CameraRig rig(o);
  ASSERT_TRUE(rig.loaded);
  EXPECT_NEAR(rig.camera->timerResetTime, 2 - 1.0f / 60, 1e-4f);
  EXPECT_NEAR(rig.camera->xDeg, -30, 0.01f);

  rig.t.frames(59);  // one second in
  EXPECT_NEAR(rig.camera->timerResetTime, 1, 1e-3f);
  expectNear(rig.cameraTransform().position(), {4, 0, -6.9282f}, 0.01f);

  rig.t.frames(54);  // 1.9 s: still steering, so it follows a moving target
  ASSERT_GT(rig.camera->timerResetTime, 0.05f);
  rig.camera->desiredTargetPosition = {0, 0, 3};
  const Vec3 before = rig.cameraTransform().position();
  rig.t.frames(3);
  EXPECT_GT(glm::distance(rig.cameraTransform().position(), before), 0.05f);

  rig.t.frames(10);  // past 2 s
  EXPECT_FLOAT_EQ(rig.camera->timerResetTime, 0);
  const Vec3 frozen = rig.cameraTransform().position();
  const Vec3 targetThen = rig.target->transform().position();
  rig.t.frames(30);
  expectNear(rig.cameraTransform().position(), frozen, 1e-6f);
  EXPECT_GT(glm::distance(rig.target->transform().position(), targetThen), 0.1f);
  EXPECT_LT(offTarget(rig), 0.05f);
}

TEST(GarageCameraTimer, FreezesFiveSecondsAfterTheLastDragAndKeepsLooking) {
  CameraRig rig;
  ASSERT_TRUE(rig.loaded);
  rig.press();
  rig.touch(0, {500, 500});
  rig.drag({200, 100}, 10);
  EXPECT_NEAR(rig.camera->timerResetTime, 5 - 1.0f / 60, 1e-4f);  // held while pressing
  rig.release();

  rig.t.frames(290);
  ASSERT_GT(rig.camera->timerResetTime, 0.1f);
  ASSERT_LT(rig.camera->timerResetTime, 0.2f);
  rig.camera->desiredTargetPosition = {3, 0, 0};
  const Vec3 before = rig.cameraTransform().position();
  rig.t.frames(5);  // the last moments of steering follow the target
  EXPECT_GT(glm::distance(rig.cameraTransform().position(), before), 0.05f);

  rig.t.frames(10);
  EXPECT_FLOAT_EQ(rig.camera->timerResetTime, 0);
  const Vec3 frozen = rig.cameraTransform().position();
  const Vec3 targetThen = rig.target->transform().position();
  rig.t.frames(30);
  expectNear(rig.cameraTransform().position(), frozen, 1e-6f);
  EXPECT_GT(glm::distance(rig.target->transform().position(), targetThen), 0.1f);
  EXPECT_LT(offTarget(rig), 0.05f);

  // A new drag wakes it up again.
  rig.press();
  rig.move({100, 0});
  EXPECT_GT(rig.camera->timerResetTime, 4.9f);
}

// Mouse in the authoring tool, touch on a device ------------------------------------

struct InputCase {
  const char* name;
  bool editor;
  Vec2 mouseAxes;
  float touchDx;
  float expectedX, expectedY;
};

TEST(GarageCameraInput, EditorTurnsByTheMouseAxesAndDevicesByTouch) {
  const std::vector<InputCase> cases = {
      // Mouse: axis x 5 x 0.1 degrees; touch: pixels / 10 on the rig's screen.
      {"editor, mouse", true, {4, 2}, 0, 2, -1},
      {"editor ignores touch", true, {0, 0}, 300, 0, 0},
      {"device ignores the mouse", false, {4, 2}, 0, 0, 0},
      {"device, touch", false, {0, 0}, 30, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigOptions o;
    o.editor = c.editor;
    CameraRig rig(o);
    ASSERT_TRUE(rig.loaded);
    EXPECT_EQ(rig.camera->isEditor, c.editor);
    rig.touch(0, {500, 500});
    rig.press();
    rig.input().setAxis("Mouse X", c.mouseAxes.x);
    rig.input().setAxis("Mouse Y", c.mouseAxes.y);
    rig.move({c.touchDx, 0});
    EXPECT_NEAR(rig.camera->xDeg, c.expectedX, kEps);
    EXPECT_NEAR(rig.camera->yDeg, c.expectedY, kEps);
  }
}

TEST(GarageCameraInput, MouseTurnsOnlyWhileTheSurfaceIsPressed) {
  RigOptions o;
  o.editor = true;
  CameraRig rig(o);
  ASSERT_TRUE(rig.loaded);
  rig.input().setAxis("Mouse X", 4);
  rig.t.frames(5);
  EXPECT_FLOAT_EQ(rig.camera->xDeg, 0);
  rig.press();
  rig.t.frames(5);
  EXPECT_NEAR(rig.camera->xDeg, 10, kEps);
  rig.release();
  rig.t.frames(5);
  EXPECT_NEAR(rig.camera->xDeg, 10, kEps);
}

}  // namespace
}  // namespace camera_test
