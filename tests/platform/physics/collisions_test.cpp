// Collision callbacks: once per touch on both sides, the impulse of the
// impact, exits, listeners that destroy or deactivate during their call.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "physics_scene.h"

using namespace physics_test;

namespace {

struct Recorder : Component, CollisionListener {
  std::vector<Collision> enters, exits;
  std::function<void(const Collision&)> onEnter;
  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionExit(const Collision& c) override { exits.push_back(c); }
};

// A 2 kg box whose bottom is 1 m above static ground: it lands at √(2g) m/s.
struct Drop : PhysicsScene {
  GameObject& groundObject = ground();
  Recorder& onGround = groundObject.addComponent<Recorder>();
  Rigidbody& crate = box("Crate", {0, 1.5f, 0}, {1, 1, 1}, 2);
  Recorder& onCrate = crate.gameObject().addComponent<Recorder>();
  const float impactSpeed = std::sqrt(2 * 9.81f * 1.0f);
};

TEST(PhysicsCollisions, ABoxDroppedOnGroundEntersOnceOnBothSidesWithTheImpactsImpulse) {
  Drop s;
  s.steps(100);  // lands after about 0.45 s, then rests
  ASSERT_EQ(s.onCrate.enters.size(), 1u);
  ASSERT_EQ(s.onGround.enters.size(), 1u);
  EXPECT_TRUE(s.onCrate.exits.empty());
  EXPECT_TRUE(s.onGround.exits.empty());

  const Collision& c = s.onCrate.enters[0];
  EXPECT_EQ(c.other.get(), &s.groundObject);
  EXPECT_FALSE(c.otherBody);  // static
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3);  // from the ground towards the crate
  EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(c.relativeVelocity.y, -s.impactSpeed, 0.25f);
  EXPECT_NEAR(c.impulse, 2 * s.impactSpeed, 0.25f * 2 * s.impactSpeed);  // ≈ m·v, no bounce

  const Collision& g = s.onGround.enters[0];
  EXPECT_EQ(g.other.get(), &s.crate.gameObject());
  EXPECT_EQ(g.otherBody.get(), &s.crate);
  EXPECT_NEAR(g.normal.y, -1.0f, 1e-3);
  EXPECT_FLOAT_EQ(g.impulse, c.impulse);
  EXPECT_EQ(g.relativeVelocity, -c.relativeVelocity);
}

TEST(PhysicsCollisions, LiftingTheBoxAwayExitsOnBothSides) {
  Drop s;
  s.steps(100);
  s.crate.transform().setPosition({0, 5, 0});
  s.steps(1);
  ASSERT_EQ(s.onCrate.exits.size(), 1u);
  ASSERT_EQ(s.onGround.exits.size(), 1u);
  EXPECT_EQ(s.onCrate.exits[0].other.get(), &s.groundObject);
  EXPECT_EQ(s.onCrate.exits[0].impulse, 0);
  EXPECT_EQ(s.onGround.exits[0].otherBody.get(), &s.crate);
  s.steps(100);  // and lands again
  EXPECT_EQ(s.onCrate.enters.size(), 2u);
  EXPECT_EQ(s.onGround.enters.size(), 2u);
}

TEST(PhysicsCollisions, ListenersMayDestroyAndDeactivateDuringTheirCalls) {
  Drop s;
  Rigidbody& second = s.box("Second", {5, 1.5f, 0}, {1, 1, 1}, 2);
  Recorder& onSecond = second.gameObject().addComponent<Recorder>();
  // The ground's listener takes the first crate away as soon as it lands,
  // and deactivates the second one; a throwing listener does not stop the others.
  struct Thrower : Component, CollisionListener {
    void OnCollisionEnter(const Collision&) override { throw std::runtime_error("boom"); }
  };
  s.groundObject.addComponent<Thrower>();
  s.onGround.onEnter = [&](const Collision& c) {
    if (c.other.get() == &s.crate.gameObject()) s.world.destroy(c.other.get());
    if (c.other.get() == &second.gameObject()) second.gameObject().SetActive(false);
  };
  s.steps(100);
  EXPECT_EQ(s.onGround.enters.size(), 2u);
  EXPECT_FALSE(s.world.find("Crate"));
  EXPECT_TRUE(onSecond.enters.empty());  // deactivated before its own turn came
  EXPECT_EQ(s.physics().bodyCount(), 0u);
  EXPECT_TRUE(s.log().contains("OnCollisionEnter of 'Ground' failed: boom"));
  // Both left the ground: it hears the exits.
  EXPECT_EQ(s.onGround.exits.size(), 2u);
}

TEST(PhysicsCollisions, ADynamicBodyHitByAKinematicOneHearsItOnBothBodies) {
  PhysicsScene s;
  Rigidbody& car = s.box("Car", {0, 5, 0}, {1, 1, 1}, 1000);
  car.setUseGravity(false);
  Rigidbody& traffic = s.box("Traffic", {0, 5, 3});
  traffic.setKinematic(true);
  Recorder& onCar = car.gameObject().addComponent<Recorder>();
  Recorder& onTraffic = traffic.gameObject().addComponent<Recorder>();
  car.setVelocity({0, 0, 20});
  s.steps(10);
  ASSERT_EQ(onCar.enters.size(), 1u);
  ASSERT_EQ(onTraffic.enters.size(), 1u);
  EXPECT_EQ(onCar.enters[0].otherBody.get(), &traffic);
  EXPECT_NEAR(onCar.enters[0].normal.z, -1.0f, 1e-3);
  EXPECT_NEAR(onCar.enters[0].relativeVelocity.z, 20.0f, 0.5f);
  EXPECT_GT(onTraffic.enters[0].impulse, 1000.0f);  // the car stopped dead against it
}

}  // namespace
