// How a race ends: damage from collisions up to the wreck, the time-attack
// clock running out, the bomb going off. Each ends the same way: the car is
// stopped, the four amounts are paid in order, the player-died notification
// goes out, the score is stored one second later, and the garage follows.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/profile_store.h"
#include "profile/KX_API.h"
#include "race_scene.h"

namespace {

using namespace race_test;

Collision hit(float impulse) {
  Collision c;
  c.impulse = impulse;
  return c;
}

// The shipped rules with round numbers, so each amount is easy to tell apart.
std::shared_ptr<RaceRules> testRules() {
  auto rules = std::make_shared<RaceRules>();
  rules->money = {1000, 7, 3, 2};  // per km, near miss, high-speed second, opposite second
  rules->damage.perImpulse = 0.01f;
  rules->damage.minImpulse = 500;
  rules->damage.wreck = 100;
  rules->finish.backToGarage = 2;
  return rules;
}

struct RaceEnd : ::testing::Test {
  RaceScene r;
  std::vector<int> coinsSeen;
  game::Notification<>::Token coinsToken = 0;

  void SetUp() override {
    r.world.setService(testRules());
    coinsToken = game::KX_API::OnPlayerCoinsChanged.add([this] { coinsSeen.push_back(game::KX_API::GetCurrency()); });
  }
  void TearDown() override { game::KX_API::OnPlayerCoinsChanged.remove(coinsToken); }

  ProfileStore& store() { return r.t.store(); }
};

TEST_F(RaceEnd, AWreckPaysInOrderThenTellsThenStoresTheScoreASecondLater) {
  store().SetInt("Currency", 500);
  store().SetInt("bestScoreTwoWay", 999999);  // a better score than this race: still overwritten
  store().SetInt(std::string(kRaceModeKey), 1);
  SceneOptions o;
  o.twoWayRoad = true;
  ASSERT_TRUE(r.load(o));
  ASSERT_TRUE(r.untilGo());
  r.traffic(-0.5f, 30);
  r.traffic(-2.5f, 60);
  r.drive(108, -1.75f);  // 30 m/s, oncoming lane, fast
  r.t.seconds(4);
  PlayerVehicle& car = *r.figures();
  ASSERT_EQ(car.nearMisses, 2);

  struct Told {
    PlayerVehicle* car;
    std::array<int, 4> amounts;
    int coins;
    bool scoreStored;
  };
  std::vector<Told> told;
  r.world.service<RaceEvents>().playerDied.add([&](PlayerVehicle* who, std::array<int, 4> amounts) {
    told.push_back({who, amounts, game::KX_API::GetCurrency(), store().GetInt("bestScoreTwoWay", 0) != 999999});
  });

  car.OnCollisionEnter(hit(4000));  // 40 damage
  EXPECT_FLOAT_EQ(car.damage, 40);
  EXPECT_EQ(r.race()->state(), RaceState::Running);
  car.OnCollisionEnter(hit(400));  // below the minimum: nothing
  EXPECT_FLOAT_EQ(car.damage, 40);
  EXPECT_TRUE(coinsSeen.empty());

  // The figures as they stand when the wreck comes.
  const float km = car.distance, high = car.highSpeedTotal, opposite = car.opposideDirectionTotal;
  auto floored = [](float figure, int rate) { return static_cast<int>(std::floor(static_cast<double>(figure) * rate)); };
  const std::array<int, 4> expected = {floored(km, 1000), 2 * 7, floored(high, 3), floored(opposite, 2)};
  ASSERT_GT(expected[0], 0);
  ASSERT_GT(expected[2], 0);
  ASSERT_GT(expected[3], 0);
  const int score = static_cast<int>(car.score);

  car.OnCollisionEnter(hit(6500));  // 105: wrecked
  EXPECT_EQ(r.race()->state(), RaceState::Wrecked);
  EXPECT_EQ(r.race()->endReason(), "wrecked");
  EXPECT_EQ(r.race()->payout(), expected);

  // Paid one amount at a time, in index order.
  const std::vector<int> balances = {500 + expected[0], 500 + expected[0] + expected[1], 500 + expected[0] + expected[1] + expected[2],
                                     500 + expected[0] + expected[1] + expected[2] + expected[3]};
  EXPECT_EQ(coinsSeen, balances);
  // Then the notification, with the car's own record and the amounts, before the score is stored.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].car, &car);
  EXPECT_EQ(told[0].amounts, expected);
  EXPECT_EQ(told[0].coins, balances.back());
  EXPECT_FALSE(told[0].scoreStored);

  // The car is stopped.
  auto* controller = r.car()->getComponent<VehicleController>();
  EXPECT_FALSE(controller->canControl);
  EXPECT_FALSE(controller->engineRunning);
  EXPECT_FLOAT_EQ(r.car()->getComponent<Rigidbody>()->drag, 1);
  EXPECT_FALSE(car.racing());

  // Later hits change nothing and pay nothing.
  car.OnCollisionEnter(hit(9000));
  EXPECT_EQ(coinsSeen.size(), 4u);

  // The score, a second later exactly, over the better one stored before.
  r.t.seconds(0.95);
  EXPECT_EQ(store().GetInt("bestScoreTwoWay", 0), 999999);
  EXPECT_EQ(r.race()->state(), RaceState::Wrecked);
  r.t.seconds(0.1);
  EXPECT_EQ(r.race()->state(), RaceState::Finished);
  EXPECT_EQ(store().GetInt("bestScoreTwoWay", 0), score);
  EXPECT_EQ(store().GetInt("Currency", 0), balances.back());
  EXPECT_LT(score, 999999);

  // Then back to the garage.
  r.t.seconds(2.1);
  EXPECT_EQ(r.world.scenes().activeSceneName(), "MainMenu");
}

TEST_F(RaceEnd, CollisionsBeforeTheStartDoNoDamage) {
  ASSERT_TRUE(r.load());
  r.t.frames(2);
  ASSERT_EQ(r.race()->state(), RaceState::Countdown);
  r.figures()->OnCollisionEnter(hit(50000));
  EXPECT_FLOAT_EQ(r.figures()->damage, 0);
  ASSERT_TRUE(r.untilGo());
  EXPECT_EQ(r.race()->state(), RaceState::Running);
}

TEST_F(RaceEnd, TheTimeAttackClockRunsOutUnlessCheckpointsAddTime) {
  struct Case {
    float kmh;
    double endsAfter;  // seconds after GO
  };
  // 2 s on the clock, +1 s every 50 m: standing still ends at 2 s; at
  // 108 km/h (30 m/s) the checkpoint at 1.7 s carries it to 3 s, and the
  // next one, at 3.3 s, comes too late.
  const Case cases[] = {{0, 2.0}, {108, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    RaceScene race;
    auto rules = testRules();
    rules->timeAttack = {2, 50, 1};
    race.world.setService(rules);
    race.t.store().SetInt(std::string(kRaceModeKey), 2);
    ASSERT_TRUE(race.load());
    ASSERT_TRUE(race.untilGo());
    race.drive(c.kmh);
    race.t.seconds(c.endsAfter - 0.1);
    EXPECT_EQ(race.race()->state(), RaceState::Running);
    race.t.seconds(0.2);
    EXPECT_EQ(race.race()->state(), RaceState::Wrecked);
    EXPECT_EQ(race.race()->endReason(), "time up");
    EXPECT_FALSE(race.car()->getComponent<VehicleController>()->canControl);
    race.t.seconds(1);
    EXPECT_TRUE(race.t.store().HasKey("bestScoreTimeAttack"));
  }
}

TEST_F(RaceEnd, TheBombGoesOffWhenTheArmedCarStaysSlow) {
  auto rules = testRules();
  rules->bomb = {60, 50, 1};  // arm above 60 km/h; below 50 for over 1 s is the end
  r.world.setService(rules);
  store().SetInt(std::string(kRaceModeKey), 3);
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  auto* bomb = dynamic_cast<const BombMode*>(r.race()->modeRules());
  ASSERT_NE(bomb, nullptr);

  r.drive(40);  // slow but not armed yet: safe
  r.t.seconds(3);
  EXPECT_FALSE(bomb->armed());
  EXPECT_EQ(r.race()->state(), RaceState::Running);

  r.drive(70);
  r.t.seconds(0.5);
  EXPECT_TRUE(bomb->armed());
  r.drive(45);  // slower than 50: the fuse burns
  r.t.seconds(0.8);
  r.drive(55);  // fast enough again: the fuse resets
  r.t.seconds(0.5);
  EXPECT_EQ(r.race()->state(), RaceState::Running);
  r.drive(20);
  r.t.seconds(0.9);
  EXPECT_EQ(r.race()->state(), RaceState::Running);
  r.t.seconds(0.3);
  EXPECT_EQ(r.race()->state(), RaceState::Wrecked);
  EXPECT_EQ(r.race()->endReason(), "boom");
  r.t.seconds(1.05);
  EXPECT_TRUE(store().HasKey("bestScoreBomb"));
}

TEST_F(RaceEnd, WithoutTheGamesEconomyNothingIsPaidOrStored) {
  r.world.setService(std::make_shared<RaceEconomy>());  // the stand-by one
  store().SetInt("Currency", 500);
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  r.drive(100);
  r.t.seconds(2);
  r.race()->EndRace();
  r.t.seconds(1.1);
  EXPECT_EQ(r.race()->state(), RaceState::Finished);
  EXPECT_TRUE(r.t.log().contains("no economy installed"));
  EXPECT_EQ(store().GetInt("Currency", 0), 500);
  EXPECT_FALSE(store().HasKey("bestScoreOneWay"));
  EXPECT_TRUE(coinsSeen.empty());
}

}  // namespace
