// The road's lanes: where they are, which way they run, which one a point is in.

#include <gtest/gtest.h>

#include <vector>

#include "platform/racing/road.h"
#include "support/test_world.h"

using namespace platform;

namespace {

// Builds roads from a lane count, a width, a centre line and a two-way flag, and checks the lane
// arithmetic on them. Lanes are numbered from 0 at the lowest x upwards, and on a two-way road the
// lower ones run against the player. The last two tests give a road bad values, first in a scene
// file, where loading fails, and then in code, where the road reports the fault and still answers.
Road road(int lanes, float width, float centre, bool twoWay) {
  Road r;
  r.lanes = lanes;
  r.laneWidth = width;
  r.centreX = centre;
  r.twoWay = twoWay;
  return r;
}

TEST(RoadLanes, CentresAndDirections) {
  struct Case {
    int lanes;
    float width, centre;
    bool twoWay;
    std::vector<float> centres;
    std::vector<int> directions;
  };
  const Case cases[] = {
      {4, 3.5f, 0, false, {-5.25f, -1.75f, 1.75f, 5.25f}, {1, 1, 1, 1}},
      {4, 3.5f, 0, true, {-5.25f, -1.75f, 1.75f, 5.25f}, {-1, -1, 1, 1}},
      {6, 3.75f, 10, true, {0.625f, 4.375f, 8.125f, 11.875f, 15.625f, 19.375f}, {-1, -1, -1, 1, 1, 1}},
      // The middle lane of an odd count sits on the centre line and runs with the player.
      {3, 3, 0, true, {-3, 0, 3}, {-1, 1, 1}},
      {1, 4, 2, true, {2}, {1}},
  };
  for (const Case& c : cases) {
    Road r = road(c.lanes, c.width, c.centre, c.twoWay);
    for (int lane = 0; lane < c.lanes; ++lane) {
      // A lane's middle is the road's left edge plus half a lane plus the lanes before it. With 6
      // lanes of 3.75 around x 10 the left edge is 10 - 11.25 = -1.25, so lane 0 is at 0.625 and
      // lane 1 at 4.375.
      EXPECT_FLOAT_EQ(r.laneCentre(lane), c.centres[lane]) << c.lanes << " lanes, lane " << lane;
      EXPECT_EQ(r.laneDirection(lane), c.directions[lane]) << c.lanes << " lanes, two-way " << c.twoWay << ", lane " << lane;
    }
    // Both lists are filled in rising lane order, and lanesRunning must return the same order.
    std::vector<int> with, oncoming;
    for (int lane = 0; lane < c.lanes; ++lane) (c.directions[lane] > 0 ? with : oncoming).push_back(lane);
    EXPECT_EQ(r.lanesRunning(1), with);
    EXPECT_EQ(r.lanesRunning(-1), oncoming);
    EXPECT_FLOAT_EQ(r.width(), c.lanes * c.width);
  }
}

TEST(RoadLanes, LaneAtFindsTheNearestMiddleAndClampsToTheRoad) {
  const Road r = road(4, 3.5f, 0, false);
  struct Case {
    // The values -3.6 and -3.4 lie on either side of -3.5, the border between lanes 0 and 1.
    float x;
    int lane;
  };
  const Case cases[] = {
      {-5.25f, 0}, {-3.6f, 0}, {-3.4f, 1}, {-0.1f, 1}, {0.1f, 2}, {1.75f, 2}, {3.6f, 3}, {5.25f, 3},
      {-40, 0},    // off the left kerb
      {40, 3},     // off the right one
  };
  for (const Case& c : cases) EXPECT_EQ(r.laneAt(c.x), c.lane) << "x " << c.x;
  // Each lane's middle is in that lane, on a road off the world's centre too.
  const Road shifted = road(6, 3.75f, -20, true);
  for (int lane = 0; lane < 6; ++lane) EXPECT_EQ(shifted.laneAt(shifted.laneCentre(lane)), lane);
}

TEST(RoadLanes, AFileWithABrokenRoadFailsNamingTheField) {
  struct Case {
    const char* values;
    const char* field;
  };
  const Case cases[] = {{R"("lanes": 0)", "lanes"}, {R"("lanes": 100)", "lanes"}, {R"("laneWidth": 0)", "laneWidth"}, {R"("laneWidth": -3.5)", "laneWidth"}};
  for (const Case& c : cases) {
    testing_support::TestWorld t;
    EXPECT_FALSE(t.loadSceneText("Broken", std::string(R"({"objects": [{"name": "Street", "components": [{"type": "Road", )") + c.values + "}]}]}"));
    // Guards the back() below, which needs at least one line.
    ASSERT_FALSE(t.log().lines().empty());
    const std::string error = t.log().lines().back().text;
    EXPECT_NE(error.find("Broken.json: object 'Street', component 'Road', field '" + std::string(c.field) + "'"), std::string::npos) << error;
  }
}

TEST(RoadLanes, ABrokenRoadMadeInCodeIsReportedAndStillAnswers) {
  testing_support::TestWorld t;
  Road& r = t.world.createObject("Street").addComponent<Road>();  // awoken here, with good values
  r.lanes = 0;
  r.laneWidth = -2;
  // With no lanes and a negative width the road answers as one lane 1 m wide, so lane numbers
  // beyond it, such as 3 below, fall back to lane 0 on the centre line.
  EXPECT_EQ(r.laneAt(100), 0);
  EXPECT_FLOAT_EQ(r.laneCentre(3), 0);
  EXPECT_EQ(r.lanesRunning(1), std::vector<int>{0});
  EXPECT_FLOAT_EQ(r.width(), 1);
  GameObject& late = t.world.createObject("Late");
  // Switched off before the component is added, so that the road wakes with the bad count already
  // set, when SetActive(true) runs, and reports it then.
  late.SetActive(false);
  Road& bad = late.addComponent<Road>();
  bad.lanes = -1;
  late.SetActive(true);
  ASSERT_FALSE(t.log().lines().empty());
  EXPECT_NE(t.log().lines().back().text.find("'Late', field 'lanes'"), std::string::npos) << t.log().lines().back().text;
}

}  // namespace
