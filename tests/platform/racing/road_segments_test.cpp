// The endless road: segments laid along +Z move from behind the car to the
// front as it drives, for any distance, without making or destroying anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/road_segments.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// The shipped city road (40 m segments) following an object named Car.
struct EndlessRoad : ::testing::Test {
  TestWorld t;
  RoadSegments* road = nullptr;
  GameObject* car = nullptr;

  void SetUp() override {
    ASSERT_TRUE(t.loadSceneText("Road", R"({"objects": [
        {"name": "Road", "components": [{"type": "RoadSegments", "segment": "@roads/city_segment", "target": "Car",
                                          "count": 10, "segmentLength": 40, "startZ": -60, "margin": 20}]},
        {"name": "Car", "position": [1.6, 0.5, 0]}]})"));
    road = t.world.find("Road")->getComponent<RoadSegments>();
    car = t.world.find("Car");
    t.frames(1);
  }

  size_t objectCount() {
    size_t n = 0;
    t.world.forEachObject(true, [&](GameObject&) { ++n; });
    return n;
  }

  // The segments lie end to end, rear to front, and reach from just behind
  // the car to the road's length ahead of it.
  void expectCovering(float z) {
    ASSERT_EQ(road->segmentCount(), 10u);
    for (size_t i = 0; i < road->segmentCount(); ++i)
      EXPECT_FLOAT_EQ(road->segmentAt(i)->transform().position().z, road->rearZ() + 40.0f * static_cast<float>(i)) << "segment " << i;
    EXPECT_LE(road->rearZ(), z - 20);
    EXPECT_GE(road->rearZ(), z - 20 - 40);
    EXPECT_GE(road->frontZ(), z + 400 - 20 - 40);
  }
};

TEST_F(EndlessRoad, LaysItsSegmentsFromTheStart) {
  EXPECT_FLOAT_EQ(road->rearZ(), -60);
  EXPECT_FLOAT_EQ(road->frontZ(), 340);
  expectCovering(0);
  EXPECT_EQ(road->moves(), 0);
}

TEST_F(EndlessRoad, TenKilometresLaterTheSameSegmentsCoverTheRoadAhead) {
  const size_t objects = objectCount();
  const size_t handles = handles::live();
  std::vector<GameObject*> segments;
  for (size_t i = 0; i < road->segmentCount(); ++i) segments.push_back(road->segmentAt(i));

  // 10 km at 180 km/h: one metre a physics step.
  for (int frame = 0; frame < 10000 / 3; ++frame) {
    car->transform().setPosition(car->transform().position() + Vec3(0, 0, 3));
    t.world.runFrames(1, 0.06);
  }
  const float z = car->transform().position().z;
  ASSERT_GE(z, 9999);
  expectCovering(z);
  EXPECT_EQ(objectCount(), objects);
  EXPECT_EQ(handles::live(), handles);
  // Each move took the rearmost one: every original segment is still there.
  for (GameObject* s : segments) {
    bool found = false;
    for (size_t i = 0; i < road->segmentCount(); ++i) found = found || road->segmentAt(i) == s;
    EXPECT_TRUE(found) << s->name();
  }
  EXPECT_GE(road->moves(), (10000 - 40) / 40);
}

TEST_F(EndlessRoad, AJumpFarAheadLaysTheRoadThereAtOnce) {
  car->transform().setPosition(Vec3(1.6f, 0.5f, 25000));
  t.frames(1);
  expectCovering(25000);
  EXPECT_LE(road->moves(), 10);  // re-laid once, not walked segment by segment
}

TEST_F(EndlessRoad, TheMovedGroundIsWhereTheCarIs) {
  for (int frame = 0; frame < 2000; ++frame) {
    car->transform().setPosition(car->transform().position() + Vec3(0, 0, 5));
    t.world.runFrames(1, 0.02);
  }
  RaycastHit hit;
  const Vec3 above = car->transform().position() + Vec3(0, 5, 0);
  ASSERT_TRUE(physicsOf(t.world).Raycast(above, Vec3(0, -1, 0), 20, &hit));
  EXPECT_NEAR(hit.point.y, 0, 0.01);
  // The kerbs came along too: the right one stands 6.5 m right of the middle.
  const Vec3 low = car->transform().position() + Vec3(0, -0.4f, 0);
  ASSERT_TRUE(physicsOf(t.world).Raycast(low, Vec3(1, 0, 0), 20, &hit));
  EXPECT_NEAR(hit.point.x, 6.5f, 0.01);
}

TEST(RoadSegmentsContent, ARoadThatCannotBeLaidIsRefusedNamingTheField) {
  struct Case {
    const char* layout;
    const char* field;
  };
  const Case cases[] = {
      {R"("count": 1)", "count"},
      {R"("count": 5000)", "count"},
      {R"("segmentLength": 0)", "segmentLength"},
      {R"("segmentLength": -40)", "segmentLength"},
      {R"("margin": -5)", "margin"},
      {R"("segmentLenght": 40)", "segmentLenght"},
  };
  for (const Case& c : cases) {
    TestWorld t;
    const std::string scene = std::string(R"({"objects": [{"name": "Road", "components": [{"type": "RoadSegments", )") + c.layout + "}]}]}";
    EXPECT_FALSE(t.loadSceneText("Broken", scene)) << c.layout;
    ASSERT_FALSE(t.log().lines().empty());
    const std::string error = t.log().lines().back().text;
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("'Road'"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("'") + c.field + "'"), std::string::npos) << error;
  }
}

TEST(RoadSegmentsContent, NoSegmentTemplateLeavesAnEmptyRoadAndSaysSo) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Bare", R"({"objects": [{"name": "Road", "components": [{"type": "RoadSegments"}]}]})"));
  t.frames(2);
  EXPECT_EQ(t.world.find("Road")->getComponent<RoadSegments>()->segmentCount(), 0u);
  ASSERT_FALSE(t.log().lines().empty());
  EXPECT_NE(t.log().lines().back().text.find("no segment template"), std::string::npos);
}

}  // namespace
