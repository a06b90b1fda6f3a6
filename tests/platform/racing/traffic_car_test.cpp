// Traffic cars: driving down their lane on a kinematic body, knocked out by
// a hard hit, and the world's list of live ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/traffic_car.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Flat ground and one traffic car of a shipped kind, driving.
struct OneCar {
  TestWorld t;
  GameObject* car = nullptr;
  TrafficCar* traffic = nullptr;
  Rigidbody* body = nullptr;

  // Sets the speed and direction before resetDriving, then runs one step so that a test starts
  // with the car already driving.
  OneCar(const char* kind, Vec3 at, float speed, int direction) {
    GameObject& ground = t.world.createObject("Ground");
    auto& box = ground.addComponent<BoxCollider>();
    box.size = Vec3(200, 1, 4000);
    // Half the box's height below zero, which puts the top of the ground at y 0.
    box.center = Vec3(0, -0.5f, 0);
    car = &t.world.instantiate(t.world.templates().get(kind), at, Quat(1, 0, 0, 0));
    traffic = car->getComponent<TrafficCar>();
    body = car->getComponent<Rigidbody>();
    traffic->speed = speed;
    traffic->direction = direction;
    traffic->resetDriving();
    t.frames(1, 0.02);
  }
};

TEST(TrafficCar, DrivesStraightDownItsLaneAtItsSpeed) {
  struct Case {
    const char* kind;
    float speed;
    int direction;
  };
  const Case cases[] = {{"traffic/sedan", 15, 1}, {"traffic/bus", 22, 1}, {"traffic/hatch", 18, -1}, {"traffic/truck", 0, 1}};
  for (const Case& c : cases) {
    OneCar one(c.kind, Vec3(5.25f, 0, 100), c.speed, c.direction);
    const Vec3 from = one.car->transform().position();
    one.t.frames(100, 0.02);  // 2 s
    const Vec3 to = one.car->transform().position();
    // The tolerance is a little over one 0.02 s step of travel: the sedan at 15 m/s must move 30
    // m, give or take 0.315. For the standing truck it is zero, so that one may not move at all.
    EXPECT_NEAR(to.z - from.z, 2 * c.speed * static_cast<float>(c.direction), c.speed * 0.021f) << c.kind;
    EXPECT_FLOAT_EQ(to.x, 5.25f) << c.kind;
    EXPECT_NEAR(to.y, 0, 1e-4) << c.kind;
    EXPECT_TRUE(one.body->isKinematic) << c.kind;
    // A car with direction -1 must also face -Z, not drive backwards.
    EXPECT_GT(glm::dot(one.car->transform().forward(), Vec3(0, 0, static_cast<float>(c.direction))), 0.999f) << c.kind;
    EXPECT_FALSE(one.traffic->knockedOut());
  }
}

TEST(TrafficCar, AnImpactAtTheThresholdKnocksItOut) {
  OneCar one("traffic/van", Vec3(0, 0, 0), 10, 1);
  TrafficCar* traffic = one.traffic;
  const float threshold = traffic->knockOutImpulse;
  ASSERT_GT(threshold, 0);
  struct Case {
    float impulse;
    bool out;
  };
  // One impulse just under the threshold and one exactly on it, so the limit itself already knocks
  // the car out.
  for (const Case& c : {Case{threshold * 0.99f, false}, Case{threshold, true}}) {
    traffic->resetDriving();
    Collision hit;
    hit.impulse = c.impulse;
    hit.normal = Vec3(0, 0, 1);
    // The handler is called directly with a made-up collision, which gives an exact impulse that a
    // simulated crash could not promise.
    traffic->OnCollisionEnter(hit);
    EXPECT_EQ(traffic->knockedOut(), c.out) << c.impulse;
    // A driving car is moved as a kinematic body; once knocked out it is handed over to the
    // physics.
    EXPECT_EQ(one.body->isKinematic, !c.out) << c.impulse;
  }
}

TEST(TrafficCar, ARamFromBehindKnocksItOutAndItCoastsToAStop) {
  OneCar one("traffic/sedan", Vec3(1.75f, 0, 50), 12, 1);
  TestWorld& t = one.t;
  GameObject* car = one.car;
  TrafficCar* traffic = one.traffic;
  Rigidbody* body = one.body;
  struct Case {
    float closing;  // m/s faster than the car
    bool out;
  };
  // A nudge at walking pace is nothing; a 1.6 t car at 90 km/h more is.
  for (const Case& c : {Case{1.5f, false}, Case{25, true}}) {
    traffic->resetDriving();
    const Vec3 at = car->transform().position();
    GameObject& ram = t.world.createObject("Ram");
    // Starts 8 m behind and 0.15 m up. The box's underside is level with its object's origin, so
    // it hangs just clear of the ground, and with gravity off it stays there.
    ram.transform().setPosition(at + Vec3(0, 0.15f, -8));
    auto& box = ram.addComponent<BoxCollider>();
    box.size = Vec3(1.8f, 1.3f, 4.5f);
    box.center = Vec3(0, 0.65f, 0);
    auto& rb = ram.addComponent<Rigidbody>();
    rb.mass = 1600;
    rb.useGravity = false;
    t.frames(1, 0.02);
    // The car ahead already does 12 m/s, so the difference is the speed at which the ram closes
    // in.
    rb.setVelocity(Vec3(0, 0, 12 + c.closing));
    // The nudge gains 1.5 m/s, so it needs the 6 s to make up the gap between the two bodies; the
    // fast ram is there well within 1 s.
    t.frames(c.out ? 50 : 300, 0.02);
    EXPECT_EQ(traffic->knockedOut(), c.out) << c.closing;
    // The ram is taken away before the next round and before the slide below, where it could still
    // push the car.
    t.world.destroy(&ram);
    t.frames(1, 0.02);
  }
  ASSERT_TRUE(traffic->knockedOut());
  EXPECT_FALSE(body->isKinematic);
  // It no longer drives: it slides and stops on the ground.
  t.frames(900, 0.02);
  // After 18 s the car is nearly still, and the second that follows may shift it by no more than 5
  // cm.
  EXPECT_LT(glm::length(body->velocity()), 0.5f);
  const float z = car->transform().position().z;
  t.frames(50, 0.02);
  EXPECT_NEAR(car->transform().position().z, z, 0.05f);
  // The pool puts it back on the road driving.
  traffic->resetDriving();
  EXPECT_FALSE(traffic->knockedOut());
  EXPECT_TRUE(body->isKinematic);
}

TEST(TrafficCarList, ListsTheLiveCarsInTheOrderTheyCameOn) {
  TestWorld t;
  std::vector<GameObject*> cars;
  for (const char* name : {"A", "B", "C", "D"}) {
    GameObject& o = t.world.createObject(name);
    o.addComponent<TrafficCar>();
    cars.push_back(&o);
  }
  // Joins the names into one text, so a single comparison checks both who is listed and in what
  // order.
  auto names = [&] {
    std::string s;
    for (const Ref<TrafficCar>& c : TrafficCar::liveCars(t.world)) s += c->gameObject().name();
    return s;
  };
  EXPECT_EQ(names(), "ABCD");
  cars[1]->SetActive(false);
  EXPECT_EQ(names(), "ACD");
  // Disabling the component takes a car off the list just as switching off its object does. A car
  // that comes back joins at the end: with A and D gone, B returns behind C, which gives "CB", and
  // then A and D follow in the order they are switched on.
  cars[0]->getComponent<TrafficCar>()->setEnabled(false);
  cars[3]->SetActive(false);
  cars[1]->SetActive(true);
  EXPECT_EQ(names(), "CB");
  cars[0]->getComponent<TrafficCar>()->setEnabled(true);
  cars[3]->SetActive(true);
  EXPECT_EQ(names(), "CBAD");
  t.world.destroy(cars[2]);
  // A frame is run after destroy, before the list is read again.
  t.frames(1);
  EXPECT_EQ(names(), "BAD");
  // Another world has its own list.
  TestWorld other;
  EXPECT_TRUE(TrafficCar::liveCars(other.world).empty());
}

}  // namespace
