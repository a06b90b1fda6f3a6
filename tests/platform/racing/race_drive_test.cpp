// Races with a shipped car on real physics: the countdown holds the car,
// then the player's keys (or the AI driver) drive it and the race measures
// it; a wall does damage; the same seed and inputs replay the same race.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/reflection.h"
#include "platform/input/input.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/racing_content.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/pointer.h"
#include "race_scene.h"

namespace {

using namespace race_test;

// Runs races with the shipped car, rules and HUD on the simulated clock, and reads back positions,
// race figures and component states. The fixture installs the shipped content over the test
// catalogue that RaceScene sets up, picks the car in the store, and only then loads the scene. Its
// tests find the car through the race controller once frames have been played. The plain tests
// further down build their own worlds, so no stored mode, random state or damage passes from one
// race to another.
struct RealCar : ::testing::Test {
  RaceScene r;
  void SetUp() override {
    ASSERT_TRUE(installRacingContent(r.world));  // the shipped catalogue, settings and rules
    r.t.store().SetInt(std::string(kRaceCarKey), 0);
    SceneOptions o;
    // The slab is centred at y -0.5 and 1 m thick, so its top is at y 0. It is 2000 m long around
    // z 900, which gives road from z -100 to 1900.
    o.ground = true;
    o.shippedRace = true;
    // The trailing comma is needed: sceneText() puts this text straight in front of the next scene
    // object.
    o.extraObjects = R"({"name": "Canvas", "children": [{"name": "HUD", "template": "@race/hud"}]},)";
    ASSERT_TRUE(r.load(o));
  }
  // The car's components of a registered type name.
  std::vector<Component*> named(const char* type) {
    std::vector<Component*> out;
    for (size_t i = 0; i < r.car()->componentCount(); ++i) {
      Component& c = r.car()->componentAt(i);
      const TypeInfo* info = r.world.registry().typeOf(c);
      // Matching by registered name needs no header for the type. Destroyed components are
      // skipped, so the size counts live ones.
      if (info && info->name == type && !c.destroyed()) out.push_back(&c);
    }
    return out;
  }
};

TEST_F(RealCar, TheCountdownHoldsTheCarThenTheKeysDriveIt) {
  auto& input = r.world.service<Input>();
  r.t.frames(1);
  ASSERT_NE(r.car(), nullptr);
  EXPECT_EQ(r.car()->name(), "Sedan");
  // The key is never released, so the same press is still held at GO and drives the car off.
  input.pressKey(Key::W);  // flat out from the first light
  r.t.seconds(2.5);
  EXPECT_EQ(r.race()->state(), RaceState::Countdown);
  EXPECT_LT(r.car()->transform().position().z, 1.5f);  // held on the line, settling on its wheels
  ASSERT_TRUE(r.untilGo());
  r.t.seconds(6);
  EXPECT_GT(r.car()->transform().position().z, 5);
  EXPECT_GT(r.figures()->distance, 0.004f);
  // Distance is in kilometres. The car spawns at z 0, so metres driven and z agree, apart from the
  // little it may creep before GO.
  EXPECT_NEAR(r.figures()->distance * 1000, r.car()->transform().position().z, 1.5f);  // from where it stood at GO
  // The shipped driving camera follows behind.
  auto* camera = r.world.findWithTag("ZPT_Camera")->getComponent<KX_CarCamera>();
  EXPECT_EQ(camera->playerCar, r.car());
  EXPECT_LT(camera->transform().position().z, r.car()->transform().position().z);
}

TEST_F(RealCar, TheHudsDrivingControlsAreTheCars) {
  r.t.frames(2);
  auto* input = r.car()->getComponent<PlayerCarInput>();
  ASSERT_NE(input, nullptr);
  // Pointers are compared, so two controls wired the wrong way round would fail even though both
  // are HoldButtons.
  EXPECT_EQ(input->gasButton.get(), r.world.find("Canvas/HUD/Gas")->getComponent<HoldButton>());
  EXPECT_EQ(input->brakeButton.get(), r.world.find("Canvas/HUD/Brake")->getComponent<HoldButton>());
  EXPECT_EQ(input->leftButton.get(), r.world.find("Canvas/HUD/Left")->getComponent<HoldButton>());
  EXPECT_EQ(input->rightButton.get(), r.world.find("Canvas/HUD/Right")->getComponent<HoldButton>());
  EXPECT_EQ(input->nitroButton.get(), r.world.find("Canvas/HUD/Nitro")->getComponent<HoldButton>());
}

TEST_F(RealCar, TheAutopilotTakesTheCarFromThePlayerAndGivesItBack) {
  ASSERT_TRUE(r.untilGo());
  auto* input = r.car()->getComponent<PlayerCarInput>();
  ASSERT_NE(input, nullptr);
  r.race()->SetAutopilot(true);
  // Must stop the test on failure, because the next line indexes the list.
  ASSERT_EQ(named("AIDriver").size(), 1u);
  Component* ai = named("AIDriver")[0];
  EXPECT_TRUE(ai->enabled());
  // The player's input is switched off, not removed, so the same component can take over again
  // below.
  EXPECT_FALSE(input->enabled());
  EXPECT_TRUE(r.race()->autopilot());
  r.t.seconds(4);
  EXPECT_GT(r.race()->speed(), 10);  // the AI drives off
  r.race()->SetAutopilot(true);  // again: still the one driver
  EXPECT_EQ(named("AIDriver").size(), 1u);

  r.race()->SetAutopilot(false);
  EXPECT_FALSE(ai->enabled());
  EXPECT_TRUE(input->enabled());
  EXPECT_FALSE(r.race()->autopilot());
}

TEST(RealRace, HittingAWallDamagesTheCar) {
  RaceScene r;
  ASSERT_TRUE(installRacingContent(r.world));
  SceneOptions o;
  o.ground = true;
  o.shippedRace = true;
  // The wall spans x -20 to 20, the full width of the ground, so the car cannot drive round it.
  // Its near face is at z 29.5.
  o.extraObjects = R"({"name": "Wall", "position": [0, 1, 30], "components": [{"type": "BoxCollider", "size": [40, 2, 1]}]},)";
  ASSERT_TRUE(r.load(o));
  ASSERT_TRUE(r.untilGo());
  r.world.service<Input>().pressKey(Key::W);
  r.t.seconds(10);
  EXPECT_LT(r.car()->transform().position().z, 30);
  EXPECT_GT(r.figures()->damage, 5);
}

TEST(RealRace, TheModeSetsWhichWayTheMapsLanesRun) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    testing_support::TestWorld t;
    ASSERT_TRUE(installRacingContent(t.world));
    t.store().SetInt(std::string(kRaceModeKey), mode);
    t.store().SetInt("AdCnt", 1);  // past the first race's video offer, which holds the start
    t.world.scenes().registerScene("CityMap", std::string(KX_CONTENT_DIR "/scenes/city_map.json"));
    ASSERT_TRUE(t.world.scenes().loadNow("CityMap"));
    t.seconds(1);
    EXPECT_EQ(t.world.findObjectOfType<Road>()->twoWay, mode == 1);
    EXPECT_EQ(RaceController::Instance()->state(), RaceState::Countdown);
  }
}

// Every third race offers a video over the road: nothing counts down under
// it, and the countdown starts from "3" once the player has answered.
TEST(RealRace, TheVideoOfferHoldsTheCountdownUntilItIsAnswered) {
  struct Case {
    const char* answer;
    double after;  // seconds before the answer (the close button shows at 2.5)
  };
  for (const Case& c : {Case{"Canvas/AdReward/Claim", 0.5}, Case{"Canvas/AdReward/Close", 6}}) {
    SCOPED_TRACE(c.answer);
    testing_support::TestWorld t;
    ASSERT_TRUE(installRacingContent(t.world));
    t.world.scenes().registerScene("CityMap", std::string(KX_CONTENT_DIR "/scenes/city_map.json"));
    ASSERT_TRUE(t.world.scenes().loadNow("CityMap"));
    t.seconds(c.after);
    RaceController* race = RaceController::Instance();
    ASSERT_TRUE(t.world.find("Canvas/AdReward")->activeSelf());
    EXPECT_EQ(race->state(), RaceState::Waiting);
    EXPECT_EQ(race->countdownText(), "");
    EXPECT_EQ(tap(*t.world.find(c.answer)), 1);
    t.frames(1);
    EXPECT_FALSE(t.world.find("Canvas/AdReward", true)->activeSelf());
    EXPECT_EQ(race->state(), RaceState::Countdown);
    EXPECT_EQ(race->countdownText(), "3");
    t.seconds(3.5);
    EXPECT_EQ(race->state(), RaceState::Running);
  }
}

// Same seed, same inputs: the same race, figure for figure.
TEST(RealRace, ReplaysFigureForFigure) {
  struct Result {
    Vec3 at;
    float score, distance, damage, highSpeed;
    int nearMisses;
  };
  auto race = [] {
    testing_support::TestWorld t;
    EXPECT_TRUE(installRacingContent(t.world));
    t.store().SetInt(std::string(kRaceModeKey), 1);
    t.store().SetInt("AdCnt", 1);  // past the first race's video offer, which holds the start
    t.world.scenes().registerScene("HighwayMap", std::string(KX_CONTENT_DIR) + "/scenes/highway_map.json");
    t.world.random().seed(7);
    EXPECT_TRUE(t.world.scenes().loadNow("HighwayMap"));
    t.seconds(4);
    RaceController* controller = RaceController::Instance();
    EXPECT_EQ(controller->state(), RaceState::Running);
    controller->SetAutopilot(true);
    t.seconds(20);
    const PlayerVehicle& f = *controller->localPlayer();
    return Result{controller->playerCar()->transform().position(), f.score, f.distance, f.damage, f.highSpeedTotal, f.nearMisses};
  };
  const Result a = race();
  const Result b = race();
  EXPECT_GT(a.distance, 0.2f);
  EXPECT_EQ(a.at, b.at);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.damage, b.damage);
  EXPECT_EQ(a.highSpeed, b.highSpeed);
  EXPECT_EQ(a.nearMisses, b.nearMisses);
}

}  // namespace
