// Camera projection, with this engine's axes: +X right, +Y up, +Z forward.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "support/service_world.h"

using platform::Camera;
using platform::Vec3;

namespace {

// Checks how a camera turns world points into screen pixels and depth, which camera counts as the
// main one, and how a particle system plays and emits. The projection cases are a table: each
// places a camera in a new world, projects one point and compares the result. Pixels count from
// the lower left corner with y upward, and depth is measured along the view direction. The screen
// size comes from a service of the world, so the tests set it before they project.
struct ProjectionCase {
  const char* what;
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  Vec3 point;
  Vec3 expected;  // pixels x, y and depth
};

class ProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

// A 60-degree camera on a 1600 x 900 screen: tan(30 deg) = 0.57735.
const float kHalfHeight = std::tan(30.0f * platform::kDeg2Rad);
// Half the width of the view at distance 1, about 1.0264. At depth 10 the right edge is therefore
// at x = 10.264.
const float kHalfWidth = kHalfHeight * 1600.0f / 900.0f;

TEST_P(ProjectionTest, WorldPointLandsOnTheScreen) {
  testing_support::ServiceWorld t;
  t.service<platform::Screen>().setSize(1600, 900);
  const ProjectionCase& c = GetParam();
  platform::GameObject& o = t.world.createObject("Main Camera");
  o.transform().setPosition(c.cameraPosition);
  o.transform().setEulerAngles(c.cameraEuler);
  // No field of view is set, so the expected pixels rely on the camera's default being the 60
  // degrees used above.
  Camera& cam = o.addComponent<Camera>();
  const Vec3 p = cam.worldToScreenPoint(c.point);
  // At depth 10 one world unit covers about 78 pixels, so this tolerance is well under a
  // thousandth of a unit.
  EXPECT_NEAR(p.x, c.expected.x, 0.05f);
  EXPECT_NEAR(p.y, c.expected.y, 0.05f);
  EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
}

// The edge cases scale the half sizes by the depth: at depth 10 the top edge is 5.7735 up, which
// is exactly half the screen above the middle, 450 + 450 = 900. MovedCamera leaves an offset of
// (0, 0, 10), so it lands in the centre. Behind also lands in the centre, and only its depth of
// -10 tells it from a visible point, so callers must look at the sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTest,
    ::testing::Values(
        ProjectionCase{"Centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {800, 450, 10}},
        ProjectionCase{"TopEdge", {0, 0, 0}, {0, 0, 0}, {0, 10 * kHalfHeight, 10}, {800, 900, 10}},
        ProjectionCase{"BottomEdge", {0, 0, 0}, {0, 0, 0}, {0, -10 * kHalfHeight, 10}, {800, 0, 10}},
        ProjectionCase{"RightEdge", {0, 0, 0}, {0, 0, 0}, {10 * kHalfWidth, 0, 10}, {1600, 450, 10}},
        ProjectionCase{"LeftEdgeFarther", {0, 0, 0}, {0, 0, 0}, {-40 * kHalfWidth, 0, 40}, {0, 450, 40}},
        ProjectionCase{"MovedCamera", {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, {800, 450, 10}},
        // Turned right by 90 degrees the camera looks along +X; +Z is then on its left.
        ProjectionCase{"YawRight", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {800, 450, 10}},
        ProjectionCase{"YawRightPointOnLeft", {0, 0, 0}, {0, 90, 0}, {10, 0, 10 * kHalfWidth}, {0, 450, 10}},
        // Pitched down by 90 degrees it looks along -Y.
        ProjectionCase{"LookingDown", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {800, 450, 10}},
        ProjectionCase{"Behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {800, 450, -10}}),
    [](const ::testing::TestParamInfo<ProjectionCase>& p) { return std::string(p.param.what); });

TEST(CameraTest, AspectFollowsTheScreenUnlessSet) {
  testing_support::ServiceWorld t;
  Camera& cam = t.world.createObject("Cam").addComponent<Camera>();
  // The size is set after the camera was made, so the aspect must follow the current screen: 1000
  // / 500 = 2.
  t.service<platform::Screen>().setSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  // With aspect 1 the half width equals the half height, so the point below lands at 500 + 500 =
  // 1000. With the screen's aspect of 2 it would land at 750.
  cam.setAspect(1.0f);
  // Square view on a wide screen: a point at the half-height offset sideways is on the right edge.
  EXPECT_NEAR(cam.worldToScreenPoint({10 * kHalfHeight, 0, 10}).x, 1000.0f, 0.05f);
  cam.setAspect(-3);  // refused
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
  // Drops the set value, so the aspect follows the screen again.
  cam.resetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  testing_support::ServiceWorld t;
  EXPECT_EQ(Camera::main(t.world), nullptr);
  platform::GameObject& other = t.world.createObject("Mirror");
  // This camera is enabled and was made first, but its object has no MainCamera tag, so it must be
  // passed over.
  other.addComponent<Camera>();
  platform::GameObject& main = t.world.createObject("Main Camera");
  main.setTag("MainCamera");
  Camera& off = main.addComponent<Camera>();
  Camera& on = main.addComponent<Camera>();
  // Both cameras are on the tagged object, so the search must go past the disabled first one to
  // the second.
  off.setEnabled(false);
  EXPECT_EQ(Camera::main(t.world), &on);
  // The second camera itself stays enabled; its inactive object alone rules it out.
  main.SetActive(false);
  EXPECT_EQ(Camera::main(t.world), nullptr);
}

TEST(ParticleSystemTest, PlaysWhileLiveAndCountsOnlyRealEmissionSwitches) {
  testing_support::ServiceWorld t;
  ASSERT_TRUE(t.loadSceneText("car", R"({"objects": [
    {"name": "Smoke", "components": [{"type": "ParticleSystem", "emissionEnabled": false, "emissionRate": 25}]}]})"));
  platform::ParticleSystem& p = *t.world.find("Smoke")->getComponent<platform::ParticleSystem>();
  // Playing and emitting are separate states: with emission off the system still plays but makes
  // no particles.
  EXPECT_TRUE(p.isPlaying());
  EXPECT_FALSE(p.isEmitting());
  p.setEmissionEnabled(true);
  // The repeated call changes nothing, so the count below stays at 1.
  p.setEmissionEnabled(true);
  EXPECT_TRUE(p.isEmitting());
  EXPECT_EQ(p.emissionSwitches(), 1);
  p.gameObject().SetActive(false);
  EXPECT_FALSE(p.isPlaying());
  p.Play();  // not while inactive
  EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleSystemTest, EmitsAtItsRateRisesFadesAndLeavesTheGamesDrawsAlone) {
  testing_support::ServiceWorld t;
  ASSERT_TRUE(t.loadSceneText("car", R"({"objects": [
    {"name": "Smoke", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", "emissionRate": 20,
      "lifetime": 1, "startSpeed": 2, "spread": 10, "startSize": 0.2, "endSize": 1,
      "startColor": [0.5, 0.5, 0.5, 1], "endColor": [0.5, 0.5, 0.5, 0], "maxParticles": 15}]}]})"));
  platform::ParticleSystem& p = *t.world.find("Smoke")->getComponent<platform::ParticleSystem>();
  // A copy of the generator taken before any particle exists. If the particles draw from
  // elsewhere, the world's next value equals the copy's next value.
  platform::Random untouched = t.world.random();
  t.frames(30);  // half a second: ten particles
  EXPECT_NEAR(static_cast<int>(p.particles().size()), 10, 1);
  float highest = 0;
  for (const platform::Particle& q : p.particles()) {
    highest = std::max(highest, q.position.y);
    EXPECT_GE(q.position.y, 1);                                 // on their way up
    // The sideways distance must stay below the height risen since y = 1, a 45-degree bound that
    // is loose for a spread of 10; the 0.01 covers particles just born.
    EXPECT_LT(std::fabs(q.position.x), q.position.y - 1 + 0.01f);  // within the cone
    EXPECT_LE(p.colorOf(q).a, 1);
    EXPECT_GE(p.sizeOf(q), 0.2f);
  }
  // At 2 units a second the oldest particles rise about 1 unit in half a second, to near y = 2.
  EXPECT_GT(highest, 1.5f);
  // A rate of 20 with a lifetime of 1 s would keep about 20 alive, so the cap of 15 is what limits
  // them here.
  t.frames(60);  // full: never more than the cap
  EXPECT_EQ(static_cast<int>(p.particles().size()), 15);
  EXPECT_EQ(t.world.random().value(), untouched.value()) << "the particles took from the game's random source";

  p.setEmissionEnabled(false);
  // These 90 frames last 1.5 s, longer than the 1 s lifetime, so even the newest particle has
  // expired.
  t.frames(90);  // the last ones die out
  EXPECT_TRUE(p.particles().empty());
}

}  // namespace
