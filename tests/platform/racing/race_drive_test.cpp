// A race with a shipped car on real physics: the countdown holds the car,
// then the player's keys drive it and the race measures it.

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/racing_content.h"
#include "race_scene.h"

namespace {

using namespace race_test;

struct RealCar : ::testing::Test {
  RaceScene r;
  void SetUp() override {
    ASSERT_TRUE(installRacingContent(r.world));  // the shipped catalogue, settings and rules
    r.t.store().SetInt(std::string(kRaceCarKey), 0);
    SceneOptions o;
    o.ground = true;
    o.shippedRace = true;
    ASSERT_TRUE(r.load(o));
  }
};

TEST_F(RealCar, TheCountdownHoldsTheCarThenTheKeysDriveIt) {
  auto& input = r.world.service<Input>();
  r.t.frames(1);
  ASSERT_NE(r.car(), nullptr);
  EXPECT_EQ(r.car()->name(), "Sedan");
  input.pressKey(Key::W);  // flat out from the first light
  r.t.seconds(2.5);
  EXPECT_EQ(r.race()->state(), RaceState::Countdown);
  EXPECT_LT(r.car()->transform().position().z, 1.5f);  // held on the line, settling on its wheels
  ASSERT_TRUE(r.untilGo());
  r.t.seconds(6);
  EXPECT_GT(r.car()->transform().position().z, 5);
  EXPECT_GT(r.figures()->distance, 0.004f);
  EXPECT_NEAR(r.figures()->distance * 1000, r.car()->transform().position().z, 1.5f);  // from where it stood at GO
  // The shipped driving camera follows behind.
  auto* camera = r.world.findWithTag("ZPT_Camera")->getComponent<KX_CarCamera>();
  EXPECT_EQ(camera->playerCar, r.car());
  EXPECT_LT(camera->transform().position().z, r.car()->transform().position().z);
}

}  // namespace
