// The traffic pool: cars placed in lanes ahead of the player, taken back
// behind it, never on top of it, the same for the same seed; the overlap
// rule; and every toggle heard through carToggled.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Loads a small scene with a four-lane road, a traffic pool and a player, then runs frames and
// checks which pool cars are on, where they are and what carToggled reported. The Traffic fixture
// seeds the world, loads the scene and starts listening before the first frame, so its record of
// toggles begins with the first car placed. Tests either drive the player forward and let the pool
// place and take back cars, or place cars by hand with the pool's own density at zero. The last
// tests load scenes that lack a road or have bad settings and read the log.
std::string poolScene(const std::string& settings) {
  return R"({"objects": [
      {"name": "Road", "components": [{"type": "Road", "lanes": 4, "laneWidth": 3.5}]},
      {"name": "Traffic", "components": [{"type": "TrafficPool", "road": "Road", "settings": )" +
         settings + R"(}]},
      {"name": "Player", "tag": "Player", "position": [1.75, 0.5, 0]}]})";
}

// The pool holds 30 cars but wants only about 20 on the road, so there are spares to place. Speeds
// are in km/h and distances in metres.
const char* kSettings = R"({"poolSize": 30, "density": 15, "spawnAhead": 300, "spawnBand": 60, "recycleBehind": 40,
    "minGap": 6, "clearZone": 25, "speedWith": {"min": 40, "max": 60}, "speedOncoming": {"min": 50, "max": 70},
    "cars": [{"car": "@traffic/sedan", "weight": 3}, {"car": "@traffic/hatch", "weight": 2}, {"car": "@traffic/bus", "weight": 1}]})";

// One carToggled call, with both Z positions copied at that moment, because car and player have
// moved on by the time a test checks them.
struct Toggle {
  GameObject* car;
  bool active;
  float carZ, playerZ;
};

struct Traffic {
  TestWorld t;
  TrafficPool* pool = nullptr;
  Road* road = nullptr;
  GameObject* player = nullptr;
  std::vector<Toggle> toggles;

  // The seed goes in before the scene loads and any frame runs, so the pool's random choices all
  // follow from it. The listener captures this, so a Traffic must stay where it was built.
  explicit Traffic(const std::string& settings = kSettings, uint64_t seed = 7) {
    t.world.random().seed(seed);
    EXPECT_TRUE(t.loadSceneText("Traffic", poolScene(settings)));
    pool = t.world.find("Traffic")->getComponent<TrafficPool>();
    road = t.world.find("Road")->getComponent<Road>();
    player = t.world.find("Player");
    pool->carToggled.add([this](GameObject* car, bool active) {
      toggles.push_back({car, active, car->transform().position().z, player->transform().position().z});
    });
  }
  std::vector<GameObject*> active() const {
    std::vector<GameObject*> out;
    for (GameObject* c : pool->cars())
      if (c->activeSelf()) out.push_back(c);
    return out;
  }
  // One frame of one physics step.
  void step() { t.world.runFrames(1, 0.02); }
  // The player drives on at `speed` m/s.
  void drive(float seconds, float speed) {
    // Adding 0.5 rounds to the nearest frame; without it a quotient just under 6000 would be cut
    // to 5999.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The player moves before the frame runs, so the pool works with the new position. At 30 m/s
      // that is 0.6 m a frame.
      player->transform().setPosition(player->transform().position() + Vec3(0, 0, speed * 0.02f));
      t.world.runFrames(1, 0.02);
    }
  }
};

TEST(TrafficPool, MakesItsCarsOnceAndFillsTheRoadAheadInLanes) {
  Traffic traffic;
  traffic.step();
  ASSERT_EQ(traffic.pool->cars().size(), 30u);
  // 15 cars a km in each of 4 lanes over 340 m.
  EXPECT_EQ(traffic.pool->wantedActive(), 20);
  // The 340 m are spawnAhead 300 plus recycleBehind 40, so 15 x 4 x 0.34 = 20.4, which comes out
  // as 20.
  const auto on = traffic.active();
  EXPECT_EQ(on.size(), 20u);
  for (GameObject* car : on) {
    const Vec3 p = car->transform().position();
    const auto* tc = car->getComponent<TrafficCar>();
    EXPECT_GE(p.z, 25) << car->name();
    // The extra metre leaves room for one step of driving: 60 km/h for 0.02 s is about 0.33 m.
    EXPECT_LE(p.z, 301) << car->name();
    EXPECT_FLOAT_EQ(p.x, traffic.road->laneCentre(tc->lane));
    EXPECT_EQ(tc->direction, 1);  // a one-way road
    // Settings give km/h and the car holds m/s, so 40 becomes about 11.1; the 1e-4 absorbs float
    // rounding.
    EXPECT_GE(tc->speed, 40 / 3.6f - 1e-4f);
    EXPECT_LE(tc->speed, 60 / 3.6f + 1e-4f);
  }
  // Each car has its own network view id, in the order they were made.
  for (size_t i = 0; i < traffic.pool->cars().size(); ++i)
    EXPECT_EQ(traffic.pool->cars()[i]->getComponent<NetworkView>()->viewID, 1001 + static_cast<int>(i));
  // The kinds come by weight: with 3:2:1 over 30 cars, every kind is there.
  int buses = 0;
  // rfind with position 0 matches only at the start of the name. Weight 1 of 6 makes about 5 buses
  // in 30, so the bounds below are loose.
  for (GameObject* c : traffic.pool->cars()) buses += c->name().rfind("Bus", 0) == 0 ? 1 : 0;
  EXPECT_GT(buses, 0);
  EXPECT_LT(buses, 15);
}

TEST(TrafficPool, RecyclesCarsThatFallBehindAndNeverPlacesOneOnThePlayer) {
  Traffic traffic;
  // Taken before the first step, since the pool makes its cars in that step and not while the
  // scene loads.
  const size_t handles = handles::live();
  traffic.step();
  const size_t afterStart = handles::live();
  EXPECT_GT(afterStart, handles);  // the pool's cars, made at Start
  traffic.drive(120, 30);  // 3.6 km at 108 km/h, past traffic doing 40 to 60
  const float pz = traffic.player->transform().position().z;
  ASSERT_GT(pz, 3500);
  EXPECT_EQ(handles::live(), afterStart);  // nothing made or destroyed while driving

  int recycled = 0;
  for (const Toggle& tg : traffic.toggles) {
    if (tg.active) {
      EXPECT_GE(std::abs(tg.carZ - tg.playerZ), 25) << tg.car->name() << " placed on the player";
      EXPECT_LE(tg.carZ, tg.playerZ + 300);
    } else {
      ++recycled;
    }
  }
  // The player gains about 16 m/s on traffic averaging 50 km/h, some 1900 m in 120 s. At 60 cars
  // per km that means roughly 116 cars passed.
  EXPECT_GT(recycled, 100);
  // The road ahead is still as busy, and nothing is left far behind.
  EXPECT_GE(static_cast<int>(traffic.active().size()), traffic.pool->wantedActive() - 4);
  for (GameObject* car : traffic.active()) {
    EXPECT_GE(car->transform().position().z, pz - 40 - 1);
    EXPECT_LE(car->transform().position().z, pz + 300 + 40);
  }
}

TEST(TrafficPool, TheSameSeedPlacesTheSameTraffic) {
  auto run = [](uint64_t seed) {
    Traffic traffic(kSettings, seed);
    traffic.drive(30, 25);
    std::vector<std::pair<bool, Vec3>> out;
    for (GameObject* c : traffic.pool->cars()) out.emplace_back(c->activeSelf(), c->transform().position());
    return out;
  };
  // Each run builds its own world, so nothing but the seed can link them. Positions are compared
  // exactly, because the same seed must repeat the same arithmetic.
  const auto a = run(11), b = run(11), other = run(12);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first) << i;
    EXPECT_EQ(a[i].second.x, b[i].second.x) << i;
    EXPECT_EQ(a[i].second.z, b[i].second.z) << i;
  }
  // Without this, a pool that ignored the seed would pass.
  EXPECT_NE(a, other);
}

TEST(TrafficPool, OfTwoOverlappingCarsTheNewcomerGoesAndIsToggledOffOnce) {
  // Density 0 keeps the pool from placing cars itself, so every toggle below comes from the test's
  // own steps.
  Traffic traffic(R"({"poolSize": 4, "density": 0, "cars": [{"car": "@traffic/sedan"}]})");
  traffic.step();
  ASSERT_TRUE(traffic.active().empty());
  GameObject& a = *traffic.pool->cars()[0];
  GameObject& b = *traffic.pool->cars()[1];
  GameObject& c = *traffic.pool->cars()[2];
  ASSERT_TRUE(traffic.pool->placeCar(a, 1, 100, 15));
  ASSERT_TRUE(traffic.pool->placeCar(c, 1, 111, 15));  // 11 m apart: 6.4 m bumper to bumper, clear
  // The cars are 4.6 m long, as 11 m apart leaves 6.4 m. At 103 this one is 3 m from the first and
  // overlaps it by 1.6 m, yet is 8 m from the other. placeCar still returns true, so its result
  // does not say that the car stayed on.
  ASSERT_TRUE(traffic.pool->placeCar(b, 1, 103, 15));  // into the first one
  EXPECT_TRUE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  EXPECT_TRUE(c.activeSelf());
  int offs = 0;
  for (const Toggle& tg : traffic.toggles) offs += tg.active ? 0 : 1;
  EXPECT_EQ(offs, 1);
  // Three cars switched on, then b switched off, with no step run in between.
  ASSERT_EQ(traffic.toggles.size(), 4u);
  EXPECT_EQ(traffic.toggles.back().car, &b);
  EXPECT_FALSE(traffic.toggles.back().active);

  // Cars in different lanes side by side are no overlap; moved by hand into
  // one lane, the one that came on last goes at the next step.
  traffic.toggles.clear();
  ASSERT_TRUE(traffic.pool->placeCar(b, 2, 100, 15));
  EXPECT_TRUE(b.activeSelf());
  // One metre from b in lane 2. Age counts from the latest switch on, and b was placed again after
  // c, so b is the newcomer.
  c.transform().setPosition(Vec3(traffic.road->laneCentre(2), 0, 101));
  traffic.step();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(c.activeSelf());  // c came on before b
  EXPECT_FALSE(b.activeSelf());
  // First b coming on through placeCar, then b going off in the step.
  ASSERT_EQ(traffic.toggles.size(), 2u);
  EXPECT_EQ(traffic.toggles[1].car, &b);
  EXPECT_FALSE(traffic.toggles[1].active);
}

TEST(TrafficPool, EveryToggleIsHeard) {
  Traffic traffic;
  traffic.step();
  std::vector<bool> state(traffic.pool->cars().size(), false);
  auto index = [&](GameObject* car) {
    for (size_t i = 0; i < traffic.pool->cars().size(); ++i)
      if (traffic.pool->cars()[i] == car) return i;
    return size_t(-1);
  };
  // Replays the first step's toggles from all off, so state matches the pool before the strict
  // check starts.
  for (const Toggle& tg : traffic.toggles) state[index(tg.car)] = tg.active;
  traffic.toggles.clear();
  traffic.drive(40, 35);
  // Called while toggles are being recorded, so any car that configure switches must be reported
  // too.
  traffic.pool->configure(true);
  traffic.drive(20, 35);
  for (const Toggle& tg : traffic.toggles) {
    const size_t i = index(tg.car);
    ASSERT_NE(i, size_t(-1));
    EXPECT_NE(state[i], tg.active) << "a toggle that changed nothing";
    state[i] = tg.active;
  }
  // A car switched without a report would leave its tracked state different from the real one
  // here.
  for (size_t i = 0; i < state.size(); ++i) EXPECT_EQ(state[i], traffic.pool->cars()[i]->activeSelf()) << i;
  // Setting a car to the state it has says nothing; a stranger is refused.
  const size_t before = traffic.toggles.size();
  GameObject* on = traffic.active().front();
  traffic.pool->setCarActive(*on, true);
  traffic.pool->setCarActive(*traffic.player, false);
  EXPECT_EQ(traffic.toggles.size(), before);
  EXPECT_TRUE(traffic.player->activeSelf());
}

TEST(TrafficPool, TwoWayTrafficComesTheOtherWayInTheLeftLanes) {
  Traffic traffic;
  // Set before the first step, so the first cars are already placed for two-way traffic.
  traffic.pool->configure(true);
  EXPECT_TRUE(traffic.road->twoWay);
  traffic.step();
  int oncoming = 0;
  for (GameObject* car : traffic.active()) {
    const auto* tc = car->getComponent<TrafficCar>();
    const bool left = car->transform().position().x < 0;
    EXPECT_EQ(tc->direction, left ? -1 : 1);
    // Both vectors have length 1, so 0.999 allows the car to point about 2.5 degrees off its
    // direction.
    EXPECT_GT(glm::dot(car->transform().forward(), Vec3(0, 0, static_cast<float>(tc->direction))), 0.999f);
    EXPECT_GE(tc->speed, (left ? 50 : 40) / 3.6f - 1e-4f);
    oncoming += left ? 1 : 0;
  }
  EXPECT_GT(oncoming, 0);
  // Back to one way before the race: the cars out are taken back and placed again.
  traffic.pool->configure(false);
  // The cars go off inside configure itself; no step has run yet.
  EXPECT_TRUE(traffic.active().empty());
  traffic.step();
  for (GameObject* car : traffic.active()) EXPECT_EQ(car->getComponent<TrafficCar>()->direction, 1);
}

TEST(TrafficPool, WithoutARoadItSaysSoAndPlacesNothing) {
  TestWorld t;
  // A missing road does not stop the scene loading; it is reported once the frames run.
  ASSERT_TRUE(t.loadSceneText("NoRoad", R"({"objects": [{"name": "Traffic", "components": [{"type": "TrafficPool",
      "settings": {"cars": [{"car": "@traffic/hatch"}]}}]}, {"name": "Player", "tag": "Player"}]})"));
  t.frames(5, 0.02);
  EXPECT_TRUE(t.world.find("Traffic")->getComponent<TrafficPool>()->cars().empty());
  EXPECT_TRUE(TrafficCar::liveCars(t.world).empty());
  ASSERT_FALSE(t.log().lines().empty());
  EXPECT_NE(t.log().lines().back().text.find("TrafficPool 'Traffic': no Road"), std::string::npos);
}

TEST(TrafficPool, BadSettingsAreRefusedNamingTheField) {
  struct Case {
    const char* settings;
    const char* field;
  };
  // The field is the full path expected in the message, with an index for list entries, as in
  // settings.cars[0].weight.
  const Case cases[] = {
      {R"({"poolSize": 0, "cars": [{"car": "@traffic/van"}]})", "settings.poolSize"},
      {R"({"cars": []})", "settings.cars"},
      {R"({"cars": [{"car": "@traffic/van", "weight": 0}]})", "settings.cars[0].weight"},
      {R"({"cars": [{"car": "@traffic/van"}], "speedWith": {"min": 90, "max": 50}})", "settings.speedWith"},
      {R"({"cars": [{"car": "@traffic/van"}], "speedOncoming": {"min": -5, "max": 50}})", "settings.speedOncoming.min"},
      {R"({"cars": [{"car": "@traffic/van"}], "density": -1})", "settings.density"},
      {R"({"cars": [{"car": "@traffic/van"}], "spawnAhead": 20, "clearZone": 25})", "settings.spawnAhead"},
      {R"({"cars": [{"car": "@traffic/van"}], "spawnBand": 400})", "settings.spawnBand"},
      {R"({"cars": [{"car": "@traffic/van"}], "minGap": -1})", "settings.minGap"},
      {R"({"cars": [{"car": "@traffic/van"}, {"car": "@cars/sedan"}]})", "settings.cars[1].car"},  // a player car: no TrafficCar
      {R"({"cars": [{"car": "@traffic/spaceship"}]})", "settings.cars.car"},
  };
  for (const Case& c : cases) {
    // A new world for each case, so the last log line belongs to this load.
    TestWorld t;
    EXPECT_FALSE(t.loadSceneText("Broken", poolScene(c.settings))) << c.settings;
    ASSERT_FALSE(t.log().lines().empty());
    const std::string error = t.log().lines().back().text;
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("'Traffic'"), std::string::npos) << error;
    // The quotes are part of the search, so 'settings.cars' is not satisfied by a message about
    // 'settings.cars[0].weight'.
    EXPECT_NE(error.find(std::string("'") + c.field + "'"), std::string::npos) << error;
  }
}

}  // namespace
