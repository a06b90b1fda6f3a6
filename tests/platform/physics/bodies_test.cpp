// Bodies under gravity, forces, kinematic bodies and transforms both ways.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace physics_test;

namespace {

// The body count is read only after a step. The fall check needs one step too: at 9.81 the box
// drops about 0.004 m from y = 10.
TEST(PhysicsBodies, ServicesStepPhysicsWithDefaultGravity) {
  PhysicsScene s;
  EXPECT_EQ(s.physics().gravity(), Vec3(0, -9.81f, 0));
  Rigidbody& rb = s.box("Box", {0, 10, 0});
  s.steps(1);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  EXPECT_LT(positionOf(rb).y, 10.0f);

  // Gravity can change between steps. The next step adds -2 · 0.02 = -0.04 m/s along z and leaves
  // y exactly as it was, since the new vector has no y part.
  s.physics().setGravity({0, 0, -2});
  const Vec3 before = rb.velocity();
  s.steps(1);
  EXPECT_NEAR(rb.velocity().z - before.z, -2 * kStep, 1e-5);
  EXPECT_EQ(rb.velocity().y, before.y);
}

// Free fall from rest: ½gt², give or take what one fixed step of
// semi-implicit integration adds (½g·t·dt).
struct FallCase {
  int steps;
};
class PhysicsFall : public ::testing::TestWithParam<FallCase> {};

// Each step updates velocity before position, so n steps fall g·dt²·n(n+1)/2. For n = 10 that is
// 0.2158 m against an ideal 0.1962 m; the 0.0196 m between them is exactly the ½g·t·dt in the
// tolerance, and 1e-3 covers rounding.
TEST_P(PhysicsFall, ABodyFallsAtG) {
  PhysicsScene s;
  Rigidbody& rb = s.sphere("Ball", {0, 100, 0});
  s.steps(GetParam().steps);
  const double t = GetParam().steps * kStep;
  const double fallen = 100 - positionOf(rb).y;
  EXPECT_NEAR(fallen, 0.5 * 9.81 * t * t, 0.5 * 9.81 * t * kStep + 1e-3);
  EXPECT_NEAR(rb.velocity().y, -9.81 * t, 1e-3);
}
// The falls last 0.2, 1 and 3 s. The longest drops about 44 m, so the ball stays well above y = 0.
INSTANTIATE_TEST_SUITE_P(Times, PhysicsFall, ::testing::Values(FallCase{10}, FallCase{50}, FallCase{150}));

TEST(PhysicsBodies, WithoutGravityABodyFloatsAndKeepsItsVelocity) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 5, 0});
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  s.steps(50);
  EXPECT_NEAR(positionOf(rb).x, 1.0f, 1e-4);
  EXPECT_FLOAT_EQ(positionOf(rb).y, 5.0f);
  rb.setUseGravity(true);
  s.steps(10);
  // Ten steps of gravity give about -1.96 m/s, so -1 is passed only if gravity really came back
  // on.
  EXPECT_LT(rb.velocity().y, -1.0f);
}

// Drag 0.5 takes half the velocity in one second, however many steps that second has: 10 becomes 5
// after 50 steps. Scaling by 1 - 0.5 · 0.02 each step would leave about 6.05 and fail.
TEST(PhysicsBodies, DragTakesItsShareOfVelocityPerSecond) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 5, 0});
  rb.setUseGravity(false);
  rb.setDrag(0.5f);
  rb.setVelocity({0, 0, 10});
  s.steps(50);
  EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-3);
}

// Each force mode over one step on a 2 kg body at rest.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float input;
  // For the 2 kg body: 100 / 2 · 0.02 = 1, 100 · 0.02 = 2, 10 / 2 = 5, and 3 unchanged. Only the
  // first and third depend on mass, so a new mass in the test changes those two.
  float velocityAfterStep;
};
class PhysicsForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForces, ModesChangeVelocityAsNamed) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 5, 0}, {1, 1, 1}, 2);
  rb.setUseGravity(false);
  s.steps(1);
  rb.AddForce({0, 0, GetParam().input}, GetParam().mode);
  s.steps(1);
  EXPECT_NEAR(rb.velocity().z, GetParam().velocityAfterStep, 1e-4) << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForces,
                         ::testing::Values(ForceCase{"force: F/m over 0.02 s", ForceMode::Force, 100, 1.0f},
                                           ForceCase{"acceleration: a over 0.02 s", ForceMode::Acceleration, 100, 2.0f},
                                           ForceCase{"impulse: J/m at once", ForceMode::Impulse, 10, 5.0f},
                                           ForceCase{"velocity change: as given", ForceMode::VelocityChange, 3, 3.0f}));

TEST(PhysicsBodies, AForceOffCentreSpinsTheBodyAndPointVelocityShowsIt) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 5, 0});
  rb.setUseGravity(false);
  s.steps(1);
  // A push forwards at the right edge turns it about +y.
  rb.AddForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);
  // No step runs between the push and this read: an impulse changes velocity at once, here 1 / 1
  // kg = 1 m/s.
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4);
  EXPECT_GT(std::fabs(rb.angularVelocity().y), 0.5f);
  // The two points lie at equal distances on either side of the centre, so their spin parts cancel
  // in the sum and leave twice the centre's 1 m/s.
  const Vec3 edge = rb.pointVelocity({0.5f, 5, 0});
  const Vec3 other = rb.pointVelocity({-0.5f, 5, 0});
  EXPECT_NEAR(edge.z + other.z, 2.0f, 1e-4);  // the spin adds on one side, takes on the other
  EXPECT_GT(std::fabs(edge.z - other.z), 0.5f);

  // Clears the spin left by the push, so that the 3 rad/s below comes from the torque alone.
  rb.setAngularVelocity({0, 0, 0});
  rb.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.angularVelocity().y, 3.0f, 1e-5);
}

TEST(PhysicsBodies, ABodyTurnsAboutItsCentreOfMass) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Door", {0, 5, 0});
  rb.setUseGravity(false);
  // Any angular drag would slow the spin, and the body would fall short of half a turn.
  rb.setAngularDrag(0);
  rb.centerOfMass = {0.5f, 0, 0};
  // The centre of mass is assigned as a plain field; refreshShape hands it to the body, and must
  // run before the steps that rely on it.
  rb.refreshShape();
  rb.setAngularVelocity({0, glm::pi<float>(), 0});
  s.steps(50);  // half a turn about x = 0.5: the object's origin ends at x = 1
  EXPECT_NEAR(positionOf(rb).x, 1.0f, 1e-3);
  EXPECT_NEAR(positionOf(rb).z, 0.0f, 1e-3);
  EXPECT_NEAR(rb.pointVelocity({0.5f, 5, 0}).z, 0.0f, 1e-4);  // the centre stays put
}

TEST(PhysicsBodies, GameCodeMovingADynamicBodyTeleportsItWithItsVelocity) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 5, 0});
  rb.setUseGravity(false);
  rb.setVelocity({0, 0, 2});
  s.steps(5);
  // The five steps have carried the box to z = 0.2; this puts it back at z = 0, so the next step
  // ends at 2 · 0.02 = 0.04.
  rb.transform().setPosition({50, 1, 0});
  rb.transform().setRotation(eulerDegrees(0, 90, 0));
  s.steps(1);
  EXPECT_NEAR(positionOf(rb).x, 50.0f, 1e-4);
  EXPECT_NEAR(positionOf(rb).z, 0.04f, 1e-4);
  // Velocity is in world space: turning the object by 90 degrees does not turn its motion.
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-5);
  EXPECT_NEAR(angleBetween(rb.transform().forward(), kRight), 0.0f, 0.1f);
}

TEST(PhysicsBodies, AKinematicBodyFollowsItsObjectAndPushesADynamicOne) {
  PhysicsScene s;
  s.ground();
  Rigidbody& pusher = s.box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 1000);
  pusher.setKinematic(true);
  // The crate's near face is at z = 1 and the pusher's front at 0.5, so they start 0.5 m apart and
  // settle without touching.
  Rigidbody& crate = s.box("Crate", {0, 0.5f, 1.5f});
  s.steps(10);  // settle
  for (int i = 0; i < 50; ++i) {
    pusher.transform().setPosition({0, 0.5f, 0.1f * static_cast<float>(i + 1)});
    s.steps(1);
  }
  EXPECT_NEAR(positionOf(pusher).z, 5.0f, 1e-5);  // followed its object, never pushed back
  EXPECT_NEAR(pusher.velocity().z, 5.0f, 1e-3);   // 0.1 m per 0.02 s step
  // The pusher's front ends at z = 5.5, which puts the crate's centre at about 6; 5.9 leaves room
  // for a slight overlap.
  EXPECT_GT(positionOf(crate).z, 5.9f);           // ahead of the pusher's front face
}

TEST(PhysicsBodies, MovePositionDrivesAKinematicBodyAndItsObjectFollows) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Car", {0, 1, 0});
  rb.setKinematic(true);
  s.steps(1);
  // Here the body leads and the transform follows, on the next step. The velocity is the distance
  // over the step: 0.5 / 0.02 = 25 m/s.
  rb.MovePosition({0, 1, 0.5f});
  s.steps(1);
  EXPECT_EQ(positionOf(rb), Vec3(0, 1, 0.5f));
  EXPECT_NEAR(rb.velocity().z, 25.0f, 1e-3);
}

TEST(PhysicsBodies, AKinematicBodyPlacedFarAwayArrivesAtRest) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Car", {0, 1, 0});
  rb.setKinematic(true);
  s.steps(1);
  rb.transform().setPosition({0, 1, 400});  // recycled ahead
  s.steps(1);
  // Taken as motion, 400 m in one step would be 20000 m/s, and whatever the body touched would be
  // hit at that speed. A jump this long counts as a placement instead.
  EXPECT_EQ(rb.velocity(), Vec3(0));
}

TEST(PhysicsBodies, SwitchingKinematicOffLetsTheBodyFallAtOnce) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Car", {0, 10, 0});
  rb.setKinematic(true);
  s.steps(20);
  EXPECT_FLOAT_EQ(positionOf(rb).y, 10.0f);
  rb.setKinematic(false);
  // One step is enough to show the fall, so the body must not stay asleep after its time as a
  // kinematic one.
  s.steps(1);
  EXPECT_LT(positionOf(rb).y, 10.0f);
}

TEST(PhysicsBodies, ADeactivatedBodyLeavesTheWorldAndComesBackWhereItsObjectIs) {
  PhysicsScene s;
  Rigidbody& rb = s.box("Box", {0, 10, 0});
  s.steps(5);
  rb.gameObject().SetActive(false);
  s.steps(1);
  EXPECT_EQ(s.physics().bodyCount(), 0u);
  const float y = positionOf(rb).y;
  s.steps(20);
  EXPECT_EQ(positionOf(rb).y, y);
  // This ray runs straight down through the box's place, so a miss shows that queries no longer
  // see it.
  EXPECT_FALSE(s.physics().Raycast({0, 20, 0}, {0, -1, 0}, 50));

  rb.transform().setPosition({3, 10, 0});
  rb.gameObject().SetActive(true);
  // No step has run since the reactivation: the body can be hit at once, at the position set while
  // it was inactive.
  EXPECT_TRUE(s.physics().Raycast({3, 20, 0}, {0, -1, 0}, 50));
  s.steps(1);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  // One step's worth, about -0.196 m/s. The speed gained before deactivation is gone.
  EXPECT_NEAR(rb.velocity().y, -9.81f * kStep, 1e-4);  // starts from rest again
}

TEST(PhysicsBodies, ChildCollidersMakeOneShapeAroundTheBody) {
  PhysicsScene s;
  GameObject& car = s.world.createObject("Car");
  car.transform().setPosition({0, 5, 0});
  // The body exists before its collider and has none on its own object; the child's box joins it
  // when added, with no step before the ray.
  car.addComponent<Rigidbody>().setUseGravity(false);
  GameObject& nose = car.createChild("Nose");
  nose.transform().setLocalPosition({0, 0, 2});
  auto& box = nose.addComponent<BoxCollider>();
  box.center = {0, 0.5f, 0};
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 20, 2}, {0, -1, 0}, 30, &hit));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-3);  // 5 + centre 0.5 + half size 0.5
  // A hit names the child's collider but the parent's body, so code looking for the car must use
  // the rigidbody.
  EXPECT_EQ(hit.collider.get(), &box);
  EXPECT_EQ(hit.rigidbody.get(), car.getComponent<Rigidbody>());
  EXPECT_EQ(s.physics().staticCount(), 0u);
}

TEST(PhysicsBodies, ASecondBodyOnOneObjectMakesNoBodyAndSaysSo) {
  PhysicsScene s;
  Rigidbody& first = s.box("Crate", {0, 10, 0});
  // Clears earlier messages, so the one found below comes from adding the second body.
  s.world.log().clear();
  Rigidbody& second = s.world.find("Crate")->addComponent<Rigidbody>();
  EXPECT_TRUE(s.world.log().contains("A second Rigidbody on 'Crate' is ignored"));
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  s.steps(10);
  EXPECT_LT(first.gameObject().transform().position().y, 10);  // the first one still falls
  s.world.destroy(&second);
  // Destroys are carried out at the end of the frame, so a step must pass before the count shows
  // that the first body outlived the ignored one.
  s.steps(1);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
}

}  // namespace
