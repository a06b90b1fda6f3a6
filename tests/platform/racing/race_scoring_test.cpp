// The race's scoring on hand-placed traffic: near misses, the high-speed
// and opposite-direction totals, and the score made of them.

#include <gtest/gtest.h>

#include "platform/racing/race_scoring.h"
#include "race_scene.h"

namespace {

using namespace race_test;

// Drives the player's car past traffic placed by hand and compares the race's figures with
// expected totals. Each test loads a scene and runs it to the start before it drives, then
// advances the clock so that the figures build up, and reads them through figures(). The last test
// recomputes the score from those figures and the weights held by the world's RaceRules service.
TEST(RaceScoring, NearMissesArePassesCloseByAndFast) {
  struct Case {
    const char* what;
    float kmh;
    float carX;     // the player's lane
    // Middle to middle, 2.95 m (1.75 to 4.7) still counts and 3.5 m (1.75 to 5.25) does not, so
    // the limit lies between the two.
    float trafficX; // the traffic car's middle
    float trafficZ;
    bool knockedOut;
    int nearMisses;
  };
  const Case cases[] = {
      {"close and fast", 100, 1.75f, 0.5f, 30, false, 1},
      {"the lane beside, a lane apart", 100, 1.75f, 5.25f, 30, false, 0},
      {"just inside the gap", 100, 1.75f, 4.7f, 30, false, 1},
      {"too slow", 40, 1.75f, 0.5f, 10, false, 0},
      {"not reached yet", 100, 1.75f, 0.5f, 200, false, 0},
      {"already behind at the start", 100, 1.75f, 0.5f, -10, false, 0},
      {"knocked out", 100, 1.75f, 0.5f, 30, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceScene r;
    ASSERT_TRUE(r.load());
    ASSERT_TRUE(r.untilGo());
    TrafficCar& other = r.traffic(c.trafficX, c.trafficZ);
    if (c.knockedOut) other.knockOut();
    r.drive(c.kmh, c.carX);
    // At 100 km/h this covers about 83 m, well past 30 but short of 200. At 40 km/h it is about 33
    // m, so the slow case still gets beyond z 10 and it is the speed that denies the miss.
    r.t.seconds(3);
    EXPECT_EQ(r.figures()->nearMisses, c.nearMisses);
  }
}

// Steps of the scoring alone, on hand-placed positions: a traffic car that
// is exactly level with the player at the end of a step has been passed
// (and counts once, not again when it falls behind).
TEST(RaceScoring, ACarLevelWithThePlayerAtTheEndOfAStepCountsAsPassed) {
  testing_support::TestWorld t;
  GameObject& player = t.world.createObject("Player");
  PlayerVehicle& figures = player.addComponent<PlayerVehicle>();
  GameObject& car = t.world.createObject("Traffic");
  car.transform().setPosition({0.5f, 0, 100});
  std::vector<Ref<TrafficCar>> traffic{&car.addComponent<TrafficCar>()};
  RaceScoring scoring;
  const ScoringRules rules;
  for (const float playerZ : {98.0f, 100.0f, 102.0f}) {
    scoring.step(figures, rules, ScoringStep{0.02, 100, {1.75f, 0, playerZ}, false}, traffic);
    EXPECT_EQ(figures.nearMisses, playerZ < 100 ? 0 : 1) << playerZ;
  }
}

TEST(RaceScoring, EachCarCountsOncePerPass) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  TrafficCar& a = r.traffic(0.5f, 20);
  r.traffic(2.5f, 40);
  r.drive(100);
  r.t.seconds(2.5);  // past both
  EXPECT_EQ(r.figures()->nearMisses, 2);
  r.t.seconds(1);  // driving on: nothing more
  EXPECT_EQ(r.figures()->nearMisses, 2);
  // The pool puts the first car ahead again: a new pass.
  a.gameObject().SetActive(false);
  // Measured from where the player is now, so the car is in front again. Switching the object off
  // and on around the move is what lets it count a second time.
  a.transform().setPosition({0.5f, 0, r.car()->transform().position().z + 30});
  a.gameObject().SetActive(true);
  r.t.seconds(2);
  EXPECT_EQ(r.figures()->nearMisses, 3);
}

TEST(RaceScoring, HighSpeedAndOncomingLaneTotalsAreSecondsAboveTheirSpeeds) {
  struct Case {
    const char* what;
    int mode;
    float kmh;
    float x;
    // 90 km/h adds nothing and 120 does, so the high-speed limit lies between them; for the
    // oncoming lane 30 is too slow and 80 is enough.
    float highSpeed;  // seconds over 2 s of driving
    float opposite;
  };
  const Case cases[] = {
      {"fast in its own lane", 0, 120, 1.75f, 2, 0},
      {"below the high speed", 0, 90, 1.75f, 0, 0},
      {"two-way, oncoming lane", 1, 80, -1.75f, 0, 2},
      {"two-way, oncoming lane and fast", 1, 130, -5.25f, 2, 2},
      {"two-way, own lane", 1, 80, 1.75f, 0, 0},
      {"two-way, oncoming lane but slow", 1, 30, -1.75f, 0, 0},
      {"one-way: no lane comes the other way", 0, 80, -1.75f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceScene r;
    // The mode is stored before the load, and the road below is made two-way to match it.
    r.t.store().SetInt(std::string(kRaceModeKey), c.mode);
    SceneOptions o;
    o.twoWayRoad = c.mode == 1;
    ASSERT_TRUE(r.load(o));
    ASSERT_TRUE(r.untilGo());
    r.drive(c.kmh, c.x);
    r.t.frames(1);  // the first step measures from where the car stood
    r.t.seconds(2);
    EXPECT_NEAR(r.figures()->highSpeedTotal, c.highSpeed, 0.05f);
    EXPECT_NEAR(r.figures()->opposideDirectionTotal, c.opposite, 0.05f);
  }
}

TEST(RaceScoring, TheScoreIsTheWeightedSumOfTheFigures) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  r.traffic(0.5f, 40);
  r.drive(144);  // 40 m/s
  r.t.seconds(3);
  const PlayerVehicle& f = *r.figures();
  // These two checks make sure that the near-miss and high-speed terms of the sum are not zero, or
  // the comparison would say little about their weights.
  ASSERT_EQ(f.nearMisses, 1);
  ASSERT_GT(f.highSpeedTotal, 2.5f);
  const ScoringRules& w = r.world.service<RaceRules>().scoring;
  EXPECT_FLOAT_EQ(f.score, f.distance * w.scorePerKm + f.nearMisses * w.scorePerNearMiss + f.highSpeedTotal * w.scorePerHighSpeedSecond +
                               f.opposideDirectionTotal * w.scorePerOppositeSecond);
  EXPECT_FLOAT_EQ(RaceScoring::score(f, w), f.score);
}

}  // namespace
