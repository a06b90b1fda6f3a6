// The shipped map scenes: each has its road with segments, its traffic
// pool, a spawn point on a lane of the player's way, and keeps the objects
// the garage flow needs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/road.h"
#include "platform/racing/road_segments.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ShippedMapScenes, HaveTheirRoadTrafficAndSpawnPoint) {
  struct Case {
    const char* scene;
    const char* file;
    int lanes;
    float maxSpeedWith;  // km/h
  };
  const Case cases[] = {{"CityMap", "scenes/city_map.json", 4, 60}, {"HighwayMap", "scenes/highway_map.json", 6, 130}};
  float citySpeed = 0, highwaySpeed = 0, cityDensity = 0, highwayDensity = 0;
  for (const Case& c : cases) {
    TestWorld t;
    ASSERT_TRUE(installRacingContent(t.world));  // the race in the map spawns a catalogue car
    std::string path = KX_CONTENT_DIR;
    path.append("/").append(c.file);
    t.world.scenes().registerScene(c.scene, [&t, path, c](Scene& s) { buildScene(readJsonFile(path), s, t.world, c.file); });
    ASSERT_TRUE(t.world.scenes().loadNow(c.scene)) << (t.log().lines().empty() ? "" : t.log().lines().back().text);
    t.seconds(2, 0.02);
    for (const auto& line : t.log().lines()) EXPECT_EQ(line.level, LogLevel::Info) << c.scene << ": " << line.text;

    Road* road = t.world.findObjectOfType<Road>();
    ASSERT_NE(road, nullptr) << c.scene;
    EXPECT_EQ(road->lanes, c.lanes) << c.scene;
    EXPECT_FALSE(road->twoWay) << c.scene;  // the race sets it for its mode
    auto* segments = road->gameObject().getComponent<RoadSegments>();
    ASSERT_NE(segments, nullptr) << c.scene;
    EXPECT_GE(segments->segmentCount(), 2u) << c.scene;
    EXPECT_LE(segments->rearZ(), -segments->margin) << c.scene;

    auto* pool = t.world.findObjectOfType<TrafficPool>();
    ASSERT_NE(pool, nullptr) << c.scene;
    EXPECT_EQ(pool->cars().size(), 40u) << c.scene;
    EXPECT_LE(pool->settings.speedWith.max, c.maxSpeedWith) << c.scene;
    // However far the car is into a segment, the road reaches past where traffic comes on.
    EXPECT_GE(static_cast<float>(segments->count) * segments->segmentLength - segments->margin - segments->segmentLength,
              pool->settings.spawnAhead) << c.scene;

    GameObject* spawn = t.world.findWithTag("SpawnPoint");
    ASSERT_NE(spawn, nullptr) << c.scene;
    EXPECT_EQ(spawn->name(), "SpawnPoint");
    const Vec3 at = spawn->transform().position();
    const int lane = road->laneAt(at.x);
    EXPECT_NEAR(at.x, road->laneCentre(lane), 1e-4) << c.scene;
    EXPECT_LT(std::abs(at.z), 10) << c.scene;
    road->twoWay = true;
    EXPECT_EQ(road->laneDirection(lane), 1) << c.scene << ": the spawn lane runs the player's way in two-way races too";
    road->twoWay = false;

    // Traffic is on the road, clear of the spawn point, before the car arrives.
    EXPECT_GT(TrafficCar::liveCars(t.world).size(), 10u) << c.scene;
    for (const Ref<TrafficCar>& car : TrafficCar::liveCars(t.world))
      EXPECT_GE(std::abs(car->transform().position().z - at.z), pool->settings.clearZone) << c.scene;

    // What the scene had stays: the ads, the reward panel, the way back.
    EXPECT_NE(t.world.find("Scripts"), nullptr);
    EXPECT_NE(t.world.find("Canvas/AdReward", true), nullptr);
    ASSERT_NE(t.world.find("Canvas/BackToGarage"), nullptr);
    EXPECT_NE(t.world.find("Canvas/BackToGarage")->getComponent<Button>(), nullptr);
    EXPECT_EQ(t.world.find("Track"), nullptr);
    EXPECT_NE(t.world.find("Sun"), nullptr);

    const bool city = c.lanes == 4;
    (city ? cityDensity : highwayDensity) = pool->settings.density;
    (city ? citySpeed : highwaySpeed) = pool->settings.speedWith.max;
  }
  // The city is the slower, busier street.
  EXPECT_GT(cityDensity, highwayDensity);
  EXPECT_LT(citySpeed, highwaySpeed);
}

}  // namespace
