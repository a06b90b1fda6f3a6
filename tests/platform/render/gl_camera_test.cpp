// The matrices the renderer draws with put points where the camera's own
// worldToViewportPoint does (field of view, aspect, clip planes, handedness).

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

using namespace platform;

namespace {

// Puts the camera's projection and view matrices beside its own viewport mapping, so that what is
// drawn and what is computed for the screen agree. The first test sends single points down both
// paths under varied poses, lenses and screen shapes, then pins the lens shift to worked numbers.
// The second looks only at z and w, from the near plane to the far plane and behind the eye.
TEST(GlCamera, ProjectionAgreesWithWorldToViewportPoint) {
  struct Case {
    const char* what;
    Vec3 eye, angles;
    float fov, nearPlane, farPlane;
    int screenW, screenH;
    Vec3 point;
    // Cases that leave off this last value keep a centred lens.
    Vec2 lensShift{0, 0};
  };
  const Case cases[] = {
      {"ahead", {0, 0, 0}, {0, 0, 0}, 60, 0.3f, 1000, 1920, 1080, {0, 0, 10}},
      {"right and up", {0, 0, 0}, {0, 0, 0}, 60, 0.3f, 1000, 1920, 1080, {3, 2, 10}},
      {"left and down, narrow lens", {0, 0, 0}, {0, 0, 0}, 25, 0.3f, 1000, 1280, 720, {-1, -0.5f, 12}},
      {"tall screen, wide lens", {1, 2, 3}, {0, 0, 0}, 90, 0.1f, 200, 720, 1280, {2, 1, 8}},
      {"turned and tilted", {5, 3, -4}, {20, -35, 0}, 60, 0.3f, 1500, 1280, 720, {-2, 0.5f, 6}},
      {"rolled", {0, 1, 0}, {0, 0, 30}, 70, 0.5f, 500, 800, 600, {1, 2, 9}},
      {"lens shifted right and down", {0, 1, 0}, {10, 30, 0}, 50, 0.3f, 1000, 2400, 1080, {1, 0, 9}, {0.2f, -0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld t;
    t.world.service<Screen>().setSize(c.screenW, c.screenH);
    GameObject& o = t.world.createObject("Eye");
    o.transform().setPosition(c.eye);
    o.transform().setEulerAngles(c.angles);
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = c.fov;
    cam.nearClipPlane = c.nearPlane;
    cam.farClipPlane = c.farPlane;
    cam.lensShift = c.lensShift;

    const glm::vec4 clip = cam.projectionMatrix(cam.aspect()) * cam.viewMatrix() * glm::vec4(c.point, 1);
    // The division by w below needs it positive; a point behind the camera would come out
    // mirrored.
    ASSERT_GT(clip.w, 0);
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 expected = cam.worldToViewportPoint(c.point);
    // Moves -1..1 to the viewport's 0..1, so an ndc.x of 0.5 becomes 0.75.
    EXPECT_NEAR(0.5f + 0.5f * ndc.x, expected.x, 1e-4f);
    EXPECT_NEAR(0.5f + 0.5f * ndc.y, expected.y, 1e-4f);
    // The view distance is the clip w; depth grows with it inside -1..1.
    EXPECT_NEAR(clip.w, expected.z, 1e-3f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
  // The shift moves the view's centre and nothing else.
  testing_support::TestWorld t;
  Camera& cam = t.world.createObject("Eye").addComponent<Camera>();
  cam.lensShift = {0.25f, -0.1f};
  // This point lies on the view axis, so unshifted it would land at 0.5, 0.5; the shift adds to
  // that, giving 0.5 + 0.25 = 0.75 and 0.5 - 0.1 = 0.4.
  const Vec3 ahead = cam.worldToViewportPoint({0, 0, 5});
  EXPECT_NEAR(ahead.x, 0.75f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.4f, 1e-5f);
}

TEST(GlCamera, ClipPlanesBoundTheDepth) {
  testing_support::TestWorld t;
  Camera& cam = t.world.createObject("Eye").addComponent<Camera>();
  cam.nearClipPlane = 0.5f;
  cam.farClipPlane = 100;
  const glm::mat4 m = cam.projectionMatrix(1.5f) * cam.viewMatrix();
  auto depth = [&](float z) {
    const glm::vec4 clip = m * glm::vec4(0, 0, z, 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(depth(0.5f), -1, 1e-4f);
  EXPECT_NEAR(depth(100), 1, 1e-3f);
  // Depth is not linear in distance: with these planes 10 gives about 0.91 and 20 about 0.96, so
  // only their order is compared.
  EXPECT_LT(depth(10), depth(20));
  // Behind the camera w turns negative, so GL clips it.
  EXPECT_LT((m * glm::vec4(0, 0, -5, 1)).w, 0);
}

}  // namespace
