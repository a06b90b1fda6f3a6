// The timed modes on their own, step by step: when the clock runs out,
// what checkpoints add, and when the bomb arms and goes off.

#include "platform/racing/race_modes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;

constexpr double kStep = 0.02;

// Steps until the mode ends the race; -1 if it never does within `most`.
// The car covers metresPerStep each step until it has gone `stopAt` metres.
int stepsToEnd(RaceModeRules& mode, float speed, float metresPerStep, int most, float stopAt = 1e9f) {
  float distance = 0;
  for (int i = 1; i <= most; ++i) {
    distance = std::min(distance + metresPerStep, stopAt);
    if (!mode.step(RaceStep{kStep, speed, distance}).empty()) return i;
  }
  return -1;
}

TEST(RaceModes, TheClockRunsOutOnItsLastStepAndCheckpointsAddTime) {
  struct Case {
    const char* what;
    TimeAttackRules rules;
    float metresPerStep;
    float stopAt;
    int steps;
  };
  const Case cases[] = {
      {"standing still: 60 s is 3000 steps", {60, 1000, 20}, 0, 0, 3000},
      {"a checkpoint reached adds its seconds", {10, 50, 5}, 0.5f, 50, 750},  // 50 m at step 100
      {"two checkpoints", {10, 50, 5}, 1.0f, 100, 1000},                       // 50 m at step 50, 100 m at 100
      {"short of the first checkpoint", {1, 1000, 20}, 1, 999, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeAttackMode mode(c.rules);
    EXPECT_EQ(stepsToEnd(mode, 50, c.metresPerStep, 100000, c.stopAt), c.steps);
    EXPECT_EQ(mode.step(RaceStep{kStep, 0, 0}), "time up");
    EXPECT_EQ(mode.hudLine(), "TIME 0.0");
  }
}

TEST(RaceModes, ACarPutFarDownTheRoadGetsEveryCheckpointAtOnce) {
  TimeAttackMode mode({10, 100, 5});
  EXPECT_EQ(mode.step(RaceStep{kStep, 50, 350}), "");
  EXPECT_EQ(mode.checkpointsPassed(), 3);
  EXPECT_NEAR(mode.secondsLeft(), 24.98f, 1e-4f);
  EXPECT_EQ(mode.step(RaceStep{kStep, 50, 399}), "");
  EXPECT_EQ(mode.checkpointsPassed(), 3);
}

TEST(RaceModes, TheBombArmsAboveItsSpeedAndGoesOffAfterTheGraceTime) {
  BombMode bomb({60, 50, 1});
  EXPECT_EQ(stepsToEnd(bomb, 10, 0, 500), -1);  // never armed: never goes off
  EXPECT_FALSE(bomb.armed());
  EXPECT_EQ(bomb.hudLine(), "BOMB: REACH 60 KM/H");
  EXPECT_EQ(stepsToEnd(bomb, 60, 0, 10), -1);  // at the arm speed is not above it
  EXPECT_FALSE(bomb.armed());
  EXPECT_EQ(bomb.step(RaceStep{kStep, 61, 0}), "");
  EXPECT_TRUE(bomb.armed());
  EXPECT_EQ(bomb.hudLine(), "BOMB ARMED");
  EXPECT_EQ(stepsToEnd(bomb, 50, 0, 500), -1);  // at the minimum speed is fast enough
  EXPECT_EQ(stepsToEnd(bomb, 49, 0, 500), 51);  // more than 1 s below it: the 51st step
  EXPECT_EQ(bomb.hudLine(), "SLOW! 0.0");
}

TEST(RaceModes, EachModeSaysWhichWayTheTrafficRunsAndWhereItsScoreGoes) {
  const RaceRules rules;
  struct Case {
    RaceMode mode;
    bool twoWay;
  };
  for (Case c : {Case{RaceMode::OneWay, false}, Case{RaceMode::TwoWay, true}, Case{RaceMode::TimeAttack, false}, Case{RaceMode::Bomb, false}}) {
    auto mode = makeRaceMode(c.mode, rules);
    EXPECT_EQ(mode->mode(), c.mode);
    EXPECT_EQ(mode->twoWay(), c.twoWay);
    EXPECT_EQ(mode->scoreKeyIndex(), static_cast<int>(c.mode));
  }
}

}  // namespace
