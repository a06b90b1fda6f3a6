// The AI driver: what it decides from the road and the traffic (lane, wanted
// speed, the inputs it writes), and a car it really drives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "platform/racing/vehicle_controller.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A four-lane road (lanes at x -5.25, -1.75, 1.75, 5.25) and hand-placed
// traffic standing or crawling along it.
struct Lanes {
  TestWorld t;
  // These pointers lead to components and an object that live in the world; the constructor fills
  // them.
  Road* road = nullptr;
  AIDriver* ai = nullptr;
  VehicleController* controller = nullptr;
  GameObject* car = nullptr;

  // The lane count and width come first, since the lane middles follow from them: lane 0 lies at
  // (0 - 1.5) * 3.5 = -5.25. The AI is added but left switched off, because most tests ask it for
  // decisions directly.
  explicit Lanes(bool twoWay = false) {
    road = &t.world.createObject("Road").addComponent<Road>();
    road->lanes = 4;
    road->laneWidth = 3.5f;
    road->twoWay = twoWay;
    car = &t.world.createObject("Car");
    controller = &car->addComponent<VehicleController>();
    ai = &car->addComponent<AIDriver>();
  }
  // Speed is in m/s here, while decide() takes km/h: 25 m/s is 90 km/h. The position and the lane
  // field are set separately and have to agree, so both come from the same argument.
  void traffic(int lane, float z, float speed, int direction = 1) {
    GameObject& o = t.world.createObject("Traffic" + std::to_string(lane) + "_" + std::to_string(static_cast<int>(z)));
    o.transform().setPosition(Vec3(road->laneCentre(lane), 0, z));
    auto& tc = o.addComponent<TrafficCar>();
    tc.lane = lane;
    tc.speed = speed;
    tc.direction = direction;
  }
  // The AI's choice for a car in `lane` at z = 0 heading +Z at `kmh`.
  AIDriver::Decision decide(int lane, float kmh, float xOffset = 0, Vec3 forward = Vec3(0, 0, 1)) {
    // Runs no frame, so nothing moves and a test can ask again with the same traffic. The offset
    // shifts the position only; the lane handed over stays the same.
    return ai->decide(*road, Vec3(road->laneCentre(lane) + xOffset, 0, 0), forward, kmh, lane, TrafficCar::liveCars(t.world));
  }
};

TEST(AIDriverDecisions, OnAnEmptyRoadItHoldsItsLaneAndSpeed) {
  Lanes road;
  road.ai->wantedSpeed = 100;
  struct Case {
    float kmh;
    float xOffset;  // m right of the lane's middle
    float heading;  // degrees right of straight ahead
    bool throttle, brake;
    // Negative is left, positive is right, 0 is straight on.
    int steer;  // sign
  };
  const Case cases[] = {
      {60, 0, 0, true, false, 0},
      {100, 0, 0, false, false, 0},
      {140, 0, 0, false, true, 0},
      {80, 1.0f, 0, true, false, -1},   // right of the middle: steer left
      {80, -1.0f, 0, true, false, 1},
      {80, 0, 10, true, false, -1},     // nose to the right: steer back
      {80, 0, -10, true, false, 1},
  };
  for (const Case& c : cases) {
    // Turns straight ahead about the y axis: 10 degrees gives roughly (0.17, 0, 0.98), which leans
    // towards +X, the right-hand side.
    const Vec3 forward = eulerDegrees(Vec3(0, c.heading, 0)) * Vec3(0, 0, 1);
    const auto d = road.decide(2, c.kmh, c.xOffset, forward);
    const std::string what = std::to_string(c.kmh) + " km/h, " + std::to_string(c.xOffset) + " m, " + std::to_string(c.heading) + " deg";
    EXPECT_EQ(d.lane, 2) << what;
    EXPECT_FALSE(d.blocked) << what;
    EXPECT_FLOAT_EQ(d.speed, 100) << what;
    // Only whether the pedal is pressed is compared, not how far, so the driver's gains can be
    // tuned without touching the table.
    EXPECT_EQ(d.throttle > 0, c.throttle) << what;
    EXPECT_EQ(d.brake > 0, c.brake) << what;
    // The difference of the two comparisons is the sign of the steering: -0.2 gives 0 - 1 = -1.
    // Anything within 1e-4 of zero counts as straight, which absorbs rounding.
    EXPECT_EQ((d.steer > 1e-4f) - (d.steer < -1e-4f), c.steer) << what;
  }
}

TEST(AIDriverDecisions, ASlowCarAheadSendsItToAFreeLaneOfItsOwnWayFirst) {
  struct Case {
    bool twoWay;
    std::vector<int> alsoBlocked;  // lanes with a standing car 20 m ahead too
    // The lane it should choose, starting from lane 2; lane 1 is to its left and lane 3 to its
    // right.
    int lane;
  };
  const Case cases[] = {
      {false, {}, 1},        // both sides free: the roomier, then the left
      {false, {1}, 3},       // left taken: right
      {true, {}, 3},         // two-way: our own way over the oncoming lane
      {true, {3}, 1},        // our way blocked: the oncoming lane, since it is free
  };
  for (const Case& c : cases) {
    // A new world for each case, so that traffic from the one before does not block lanes.
    Lanes road(c.twoWay);
    // 5 m/s against our 25 (90 km/h) closes the 30 m in 1.5 s, so staying behind at full speed is
    // no option.
    road.traffic(2, 30, 5);  // a crawler in our lane
    for (int lane : c.alsoBlocked) road.traffic(lane, 20, 0);
    const auto d = road.decide(2, 90);
    EXPECT_EQ(d.lane, c.lane) << "two-way " << c.twoWay;
    EXPECT_FALSE(d.blocked);
    // With a free lane to move to, it keeps its wanted speed instead of slowing down.
    EXPECT_FLOAT_EQ(d.speed, road.ai->wantedSpeed);
  }
  // A car beside us in the free-looking lane keeps us where we are.
  Lanes road;
  road.traffic(2, 30, 5);
  // At 25 m/s this car keeps level with ours, 2 m ahead; the next one does the same on the other
  // side, 3 m back. Both ways out stay shut, although neither car is far ahead.
  road.traffic(1, 2, 25);
  road.traffic(3, -3, 25);
  EXPECT_TRUE(road.decide(2, 90).blocked);
  // A faster car ahead blocks nothing: it drives away.
  Lanes open;
  // Only 15 m ahead, but 40 m/s against our 25 widens the gap, so distance alone must not count as
  // blocking.
  open.traffic(2, 15, 40);
  EXPECT_EQ(open.decide(2, 90).lane, 2);
  EXPECT_FALSE(open.decide(2, 90).blocked);
}

TEST(AIDriverDecisions, WithEveryLaneBlockedItBrakes) {
  Lanes road;
  // Standing cars 25 m ahead are one second away at 90 km/h.
  for (int lane = 0; lane < 4; ++lane) road.traffic(lane, 25, 0);
  const auto d = road.decide(2, 90);
  EXPECT_TRUE(d.blocked);
  EXPECT_EQ(d.lane, 2);
  // The target lies below the current speed, which is what calls for the brake.
  EXPECT_LT(d.speed, 90);
  EXPECT_EQ(d.throttle, 0);
  EXPECT_GT(d.brake, 0.5f);
  // Stopped short of the car ahead, it holds still rather than backing up.
  Lanes close;
  for (int lane = 0; lane < 4; ++lane) close.traffic(lane, 9, 0);
  // Nearly at a standstill, 9 m behind the row. The handbrake does the holding, so both pedals are
  // expected at exactly 0.
  const auto held = close.decide(2, 0.5f);
  EXPECT_FLOAT_EQ(held.speed, 0);
  EXPECT_TRUE(held.handbrake);
  EXPECT_EQ(held.brake, 0);
  EXPECT_EQ(held.throttle, 0);
}

TEST(AIDriverInputs, WritesTheControllerOnlyWhileEnabled) {
  Lanes road;
  // One metre right of the lane's middle, so that once switched on the AI has to steer left and
  // its writing shows.
  road.car->transform().setPosition(Vec3(road.road->laneCentre(2) + 1, 0, 0));
  EXPECT_FALSE(road.ai->enabled());  // handed a car, it waits to be switched on
  // Marker values that the AI would not leave in place: from this position it steers to the
  // negative side.
  road.controller->throttleInput = 0.25f;
  road.controller->steerInput = 0.5f;
  road.t.frames(3);
  EXPECT_FLOAT_EQ(road.controller->throttleInput, 0.25f);
  EXPECT_FLOAT_EQ(road.controller->steerInput, 0.5f);

  road.ai->setEnabled(true);
  // A single frame is enough both to decide and to write the inputs.
  road.t.frames(1);
  EXPECT_EQ(road.ai->decision().lane, 2);
  EXPECT_FLOAT_EQ(road.controller->throttleInput, road.ai->decision().throttle);
  EXPECT_GT(road.controller->throttleInput, 0);
  EXPECT_LT(road.controller->steerInput, 0);
  EXPECT_FLOAT_EQ(road.controller->brakeInput, 0);

  road.ai->setEnabled(false);
  // Clears what the AI wrote last and sets new markers; if it still wrote after being switched
  // off, they would be gone after the 3 frames.
  road.controller->throttleInput = 0;
  road.controller->steerInput = 0.75f;
  road.t.frames(3);
  EXPECT_FLOAT_EQ(road.controller->throttleInput, 0);
  EXPECT_FLOAT_EQ(road.controller->steerInput, 0.75f);
}

TEST(AIDriverInputs, WithoutARoadItSaysSoOnceAndDrivesNothing) {
  TestWorld t;
  GameObject& car = t.world.createObject("Lost");
  auto& controller = car.addComponent<VehicleController>();
  auto& ai = car.addComponent<AIDriver>();
  controller.throttleInput = 0.3f;
  ai.setEnabled(true);
  // Several frames, so that a message repeated on every one would be counted more than once.
  t.frames(5);
  EXPECT_FLOAT_EQ(controller.throttleInput, 0.3f);
  int errors = 0;
  for (const auto& line : t.log().lines())
    if (line.level == LogLevel::Error) {
      // Every error in the log is counted and must be this one, so an unrelated error fails the
      // test as well.
      ++errors;
      EXPECT_NE(line.text.find("AIDriver 'Lost': no Road"), std::string::npos) << line.text;
    }
  EXPECT_EQ(errors, 1);
}

}  // namespace

namespace {

// A shipped car driven by the AI on the shipped highway road (six lanes,
// 3.75 m wide, lanes 3 to 5 right of the middle).
struct Highway {
  TestWorld t;
  Road* road = nullptr;
  GameObject* car = nullptr;
  AIDriver* ai = nullptr;
  VehicleController* controller = nullptr;

  Highway() {
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(t.loadSceneText("Highway", R"({"objects": [{"name": "Road", "components": [
        {"type": "Road", "lanes": 6, "laneWidth": 3.75},
        {"type": "RoadSegments", "segment": "@roads/highway_segment", "count": 12, "segmentLength": 50, "startZ": -80, "margin": 30}]}]})"));
    road = t.world.find("Road")->getComponent<Road>();
    car = &t.world.instantiate(t.world.templates().get("cars/sedan"), Vec3(road->laneCentre(3), 0.3f, 0), Quat(1, 0, 0, 0));
    car->setTag("Player");
    // Left on, it could write the same car's controls alongside the AI.
    if (auto* input = car->getComponent<PlayerCarInput>()) input->setEnabled(false);
    controller = car->getComponent<VehicleController>();
    controller->StartEngine();
    ai = &car->addComponent<AIDriver>();
    // Set while the AI is still off, so its first decision already aims for this speed.
    ai->wantedSpeed = 100;
    ai->setEnabled(true);
  }
  // Takes km/h, unlike the traffic helper in Lanes, and stores m/s: 50 becomes about 13.9. The
  // template must contain a TrafficCar. Its driving is reset only after lane and speed have their
  // new values.
  GameObject& traffic(const char* kind, int lane, float z, float kmh) {
    GameObject& o = t.world.instantiate(t.world.templates().get(kind), Vec3(road->laneCentre(lane), 0, z), Quat(1, 0, 0, 0));
    auto* tc = o.getComponent<TrafficCar>();
    tc->lane = lane;
    tc->speed = kmh / 3.6f;
    tc->resetDriving();
    return o;
  }
  float x() const { return car->transform().position().x; }
  float z() const { return car->transform().position().z; }
  // Frames of 0.02 s make 50 per second, the 50 that the loops below multiply by.
  void drive(double seconds) { t.seconds(seconds, 0.02); }
};

TEST(AIDriverOnTheRoad, KeepsItsLaneAndHoldsItsSpeedOnAnEmptyRoad) {
  Highway h;
  // Time to get up to speed, left out of the measurement; the 10 s after it are checked on every
  // frame, so even a brief swerve counts.
  h.drive(15);
  float worst = 0;
  for (int i = 0; i < 10 * 50; ++i) {
    h.t.frames(1, 0.02);
    worst = std::max(worst, std::abs(h.x() - h.road->laneCentre(3)));
  }
  EXPECT_LT(worst, 0.3f);
  EXPECT_NEAR(h.controller->speed(), 100, 5);
  // 25 s at a steady 100 km/h would be about 694 m, so 500 leaves room for the start.
  EXPECT_GT(h.z(), 500);
  // A cosine of 0.999 allows a heading about 2.6 degrees off straight ahead.
  EXPECT_GT(glm::dot(h.car->transform().forward(), Vec3(0, 0, 1)), 0.999f);
}

TEST(AIDriverOnTheRoad, PassesASlowTruckInAnotherLane) {
  Highway h;
  GameObject& truck = h.traffic("traffic/truck", 3, 150, 50);
  // Waits for at least 90 km/h, for 30 s at most, so that the slow start does not count towards
  // the lowest speed measured below.
  for (int i = 0; i < 30 * 50 && h.controller->speed() < 90; ++i) h.t.frames(1, 0.02);
  // The pass must not have begun yet: with less than 60 m to the truck, the measurement would miss
  // part of it.
  ASSERT_LT(h.z(), truck.transform().position().z - 60);
  float slowest = 1000;
  // Closing at 100 - 50 = 50 km/h covers about 347 m in 25 s. The loop may also end by running out
  // of time, which is why the position is checked again afterwards.
  for (int i = 0; i < 25 * 50 && h.z() < truck.transform().position().z + 30; ++i) {
    h.t.frames(1, 0.02);
    slowest = std::min(slowest, h.controller->speed());
  }
  EXPECT_GT(h.z(), truck.transform().position().z + 30) << "never got past";
  EXPECT_FALSE(truck.getComponent<TrafficCar>()->knockedOut());
  EXPECT_GT(slowest, 70);  // it moved over rather than slowing down behind
  EXPECT_NE(h.road->laneAt(h.x()), 3);
}

TEST(AIDriverOnTheRoad, StopsBehindTrafficThatBlocksEveryLane) {
  Highway h;
  std::vector<GameObject*> wall;
  // Vans in all six lanes leave no gap to steer into, so stopping is the only way to avoid a
  // knock.
  for (int lane = 0; lane < 6; ++lane) wall.push_back(&h.traffic("traffic/van", lane, 180, 0));
  h.drive(20);
  EXPECT_NEAR(h.controller->speed(), 0, 1);
  const float front = h.z() + 2.25f;
  // Together with the next check this puts the front between z = 152.4 and 177.4: stopped short of
  // the vans, but not far back down the road.
  EXPECT_LT(front, 180 - 2.6f);
  EXPECT_GT(front, 180 - 2.6f - 25);  // it drove up to them
  for (GameObject* van : wall) EXPECT_FALSE(van->getComponent<TrafficCar>()->knockedOut());
  EXPECT_TRUE(h.ai->decision().blocked);
}

}  // namespace

namespace {

TEST(AIDriverOnTheRoad, DrivesAMinuteThroughTheShippedMapsWithoutAKnock) {
  struct Case {
    const char* scene;
    const char* file;
    bool twoWay;
    float wanted;  // km/h
  };
  const Case cases[] = {{"CityMap", "scenes/city_map.json", false, 70},
                        {"CityMap", "scenes/city_map.json", true, 70},
                        {"HighwayMap", "scenes/highway_map.json", false, 120},
                        {"HighwayMap", "scenes/highway_map.json", true, 120}};
  for (const Case& c : cases) {
    TestWorld t;
    // A fixed seed makes the world's random draws repeat from run to run, so a failure can be
    // reproduced.
    t.world.random().seed(99);
    std::string path = KX_CONTENT_DIR;
    path.append("/").append(c.file);
    // The path and the case are captured by value, so the builder does not depend on these locals
    // when the scene is loaded.
    t.world.scenes().registerScene(c.scene, [&t, path, c](Scene& s) { buildScene(readJsonFile(path), s, t.world, c.file); });
    ASSERT_TRUE(t.world.scenes().loadNow(c.scene));
    auto* pool = t.world.findObjectOfType<TrafficPool>();
    // The pool comes with the scene, so it can only be set to one-way or two-way after loading.
    pool->configure(c.twoWay);
    Road* road = t.world.findObjectOfType<Road>();
    GameObject* spawn = t.world.findWithTag("SpawnPoint");
    GameObject& car = t.world.instantiate(t.world.templates().get("cars/sedan"), spawn->transform().position(), spawn->transform().rotation());
    car.setTag("Player");
    car.getComponent<PlayerCarInput>()->setEnabled(false);
    car.getComponent<VehicleController>()->StartEngine();
    auto& ai = car.addComponent<AIDriver>();
    ai.wantedSpeed = c.wanted;
    ai.setEnabled(true);
    int knocks = 0;
    // Catches knocked cars as the pool switches them; those still on the road are counted after
    // the drive. A car may be counted twice, which does no harm as the total must be 0.
    pool->carToggled.add([&](GameObject* o, bool) { knocks += o->getComponent<TrafficCar>()->knockedOut() ? 1 : 0; });
    float edge = 0;
    for (int i = 0; i < 60 * 50; ++i) {
      t.frames(1, 0.02);
      edge = std::max(edge, std::abs(car.transform().position().x - road->centreX));
    }
    const std::string what = std::string(c.scene) + (c.twoWay ? " two-way" : " one-way");
    for (const Ref<TrafficCar>& tc : TrafficCar::liveCars(t.world)) knocks += tc->knockedOut() ? 1 : 0;
    EXPECT_EQ(knocks, 0) << what;
    // The car's middle must stay more than 1 m inside the road's edge for the whole minute.
    EXPECT_LT(edge, road->width() / 2 - 1) << what;
    // Half the distance a minute at the wanted speed would cover: about 583 m at 70 km/h, 1000 m
    // at 120. Without it, a car that never moved could pass the other checks.
    EXPECT_GT(car.transform().position().z, 60 * c.wanted / 3.6f * 0.5f) << what;
  }
}

}  // namespace
