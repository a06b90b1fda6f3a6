// Bodies through the object lifecycle: destroyed ones are freed, a scene
// switch takes everything out, and the same inputs give the same race.

#include <gtest/gtest.h>

#include <vector>

#include "physics_scene.h"

using namespace physics_test;

namespace {

TEST(PhysicsLifetime, DestroyedBodiesAndCollidersLeaveTheWorld) {
  PhysicsScene s;
  GameObject& ground = s.ground();
  Rigidbody& crate = s.box("Crate", {0, 3, 0});
  s.steps(2);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  EXPECT_EQ(s.physics().staticCount(), 1u);
  s.world.destroy(&crate.gameObject());
  s.world.destroy(ground.getComponent<BoxCollider>());
  s.steps(2);
  EXPECT_EQ(s.physics().bodyCount(), 0u);
  EXPECT_EQ(s.physics().staticCount(), 0u);
  EXPECT_FALSE(s.physics().Raycast({0, 10, 0}, {0, -1, 0}, 50));
}

TEST(PhysicsLifetime, ABodysCollidersStandAloneOnceTheBodyIsGone) {
  PhysicsScene s;
  Rigidbody& crate = s.box("Crate", {0, 3, 0});
  s.steps(2);
  s.world.destroy(&crate);
  s.steps(1);  // the destroy is carried out at the end of the frame
  const float y = s.world.find("Crate")->transform().position().y;
  s.steps(10);
  EXPECT_EQ(s.physics().bodyCount(), 0u);
  EXPECT_EQ(s.physics().staticCount(), 1u);
  EXPECT_TRUE(s.physics().Raycast({0, 10, 0}, {0, -1, 0}, 50));
  EXPECT_EQ(s.world.find("Crate")->transform().position().y, y);  // scenery now: stays put
}

TEST(PhysicsLifetime, ADisabledColliderLeavesItsBodysShape) {
  PhysicsScene s;
  Rigidbody& car = s.box("Car", {0, 3, 0});
  car.setUseGravity(false);
  auto& roof = car.gameObject().createChild("Roof").addComponent<BoxCollider>();
  roof.center = {0, 1, 0};
  RaycastHit hit;
  ASSERT_TRUE(s.physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3);
  roof.setEnabled(false);
  ASSERT_TRUE(s.physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3);
  // Resized by code: refreshShape takes it in.
  car.gameObject().getComponent<BoxCollider>()->size = {1, 3, 1};
  car.refreshShape();
  ASSERT_TRUE(s.physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3);
}

TEST(PhysicsLifetime, ASceneSwitchTearsEverythingDown) {
  PhysicsScene s;
  ASSERT_TRUE(s.loadSceneText("First", R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Car", "position": [0, 2, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}],
     "children": [{"name": "Bumper", "position": [0, 0, 1], "components": [{"type": "SphereCollider"}]}]}]})"));
  s.steps(20);
  EXPECT_EQ(s.physics().bodyCount(), 1u);
  EXPECT_EQ(s.physics().staticCount(), 1u);
  ASSERT_TRUE(s.loadSceneText("Second", R"({"objects": [{"name": "Empty"}]})"));
  EXPECT_EQ(s.physics().bodyCount(), 0u);
  EXPECT_EQ(s.physics().staticCount(), 0u);
  s.steps(5);
}

// A small pile-up: a row of crates, a ball thrown into them, a kinematic
// car driving through. Two worlds, the same inputs: the same poses, bit for bit.
std::vector<float> pileUp() {
  PhysicsScene s;
  s.ground();
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 6; ++i) bodies.push_back(&s.box("Crate", {0.3f * static_cast<float>(i % 2), 0.5f + 1.01f * static_cast<float>(i), 0}));
  Rigidbody& ball = s.sphere("Ball", {-6, 1, 0}, 0.4f, 5);
  ball.setVelocity({12, 2, 0.5f});
  bodies.push_back(&ball);
  Rigidbody& car = s.box("Car", {3, 0.6f, -10}, {2, 1.2f, 4}, 1200);
  car.setKinematic(true);
  for (int step = 0; step < 200; ++step) {
    car.transform().setPosition({3, 0.6f, -10 + 0.3f * static_cast<float>(step)});
    ball.AddTorque({0, 1, 0});
    s.steps(1);
  }
  std::vector<float> poses;
  for (Rigidbody* rb : bodies) {
    const Vec3 p = positionOf(*rb);
    const Quat q = rb->transform().rotation();
    poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return poses;
}

TEST(PhysicsLifetime, TheSameInputsGiveTheSamePosesBitForBit) {
  const std::vector<float> first = pileUp();
  const std::vector<float> second = pileUp();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // And something did happen.
  EXPECT_NE(first[0], 0.0f);
}

}  // namespace
