// Ray casts: the first surface, its point, normal and distance, and the
// body a car casts from skipped.

#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace physics_test;

namespace {

// Two boxes on the road ahead: a static one at z = 10, a body at z = 20.
struct TwoBoxes : PhysicsScene {
  GameObject& near = staticBox("Near", {0, 1, 10}, {2, 2, 2});
  Rigidbody& far = box("Far", {0, 1, 20}, {2, 2, 2});
  TwoBoxes() { far.setUseGravity(false); }
};

TEST(PhysicsRaycast, HitsTheFirstOfTwoBoxesWithPointNormalAndDistance) {
  TwoBoxes s;
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3);
  EXPECT_NEAR(hit.point.z, 9.0f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4);
  EXPECT_EQ(hit.collider.get(), s.near.getComponent<BoxCollider>());
  EXPECT_FALSE(hit.rigidbody);  // static scenery

  // From past the first box, the body.
  ASSERT_TRUE(s.physics().Raycast({0, 1, 15}, {0, 0, 2}, 100, &hit));  // direction need not be unit length
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3);
  EXPECT_EQ(hit.rigidbody.get(), &s.far);
  EXPECT_EQ(hit.collider.get(), s.far.gameObject().getComponent<BoxCollider>());
}

TEST(PhysicsRaycast, IgnoreSkipsTheCastersOwnBody) {
  TwoBoxes s;
  RaycastHit hit;
  s.staticBox("Ground", {0, -0.5f, 20}, {10, 1, 10});
  ASSERT_TRUE(s.physics().Raycast({0, 3, 20}, {0, -1, 0}, 10, &hit, &s.far));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4);
  EXPECT_NE(hit.rigidbody.get(), &s.far);
  ASSERT_TRUE(s.physics().Raycast({0, 3, 20}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.rigidbody.get(), &s.far);
}

// What a cast that finds nothing looks like.
struct MissCase {
  const char* name;
  Vec3 origin, direction;
  float maxDistance;
};
class PhysicsRaycastMiss : public ::testing::TestWithParam<MissCase> {};

TEST_P(PhysicsRaycastMiss, ReportsNoHit) {
  TwoBoxes s;
  RaycastHit hit;
  hit.distance = 123;
  EXPECT_FALSE(s.physics().Raycast(GetParam().origin, GetParam().direction, GetParam().maxDistance, &hit)) << GetParam().name;
  EXPECT_EQ(hit.distance, 123);  // left alone
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastMiss,
    ::testing::Values(MissCase{"short of the box", {0, 1, 0}, {0, 0, 1}, 8.5f},
                      MissCase{"away from everything", {0, 1, 0}, {0, 0, -1}, 100},
                      MissCase{"no direction", {0, 1, 0}, {0, 0, 0}, 100},
                      MissCase{"no distance", {0, 1, 0}, {0, 0, 1}, 0}));

}  // namespace

// Wheels cast short rays down onto ground that may be one long slab: the
// hit must be exact wherever on the slab it lands, not only near its middle.
TEST(PhysicsRaycast, ShortRaysDownOntoOneLongSlabHitItsTop) {
  PhysicsScene s;
  s.staticBox("Slab", {0, -0.5f, 0}, {400, 1, 10000});
  s.steps(1);
  const Vec3 points[] = {{0, 0.8f, 0}, {1.3f, 0.8f, 17.2f}, {-150, 0.8f, 4321}, {120, 0.8f, -4990}, {3.1f, 0.6f, 2500.5f}};
  for (Vec3 p : points) {
    RaycastHit hit;
    ASSERT_TRUE(s.physics().Raycast(p, {0, -1, 0}, 1.5f, &hit)) << p.x << ", " << p.z;
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3) << p.x << ", " << p.z;
    EXPECT_NEAR(hit.distance, p.y, 1e-3) << p.x << ", " << p.z;
  }
}
