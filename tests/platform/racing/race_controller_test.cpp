// The race controller: the mode from the garage's choice, the car it spawns,
// the countdown that holds the car back, the relay's hooks, and bad content
// that sends the player back to the garage with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/store/profile_store.h"
#include "race_scene.h"

namespace {

using namespace race_test;

// Runs complete race scenes and checks the controller through its states: waiting, countdown,
// running, or back to the garage when the content is bad. The garage's choices reach the race
// through the store, so each test writes them before loading the scene. The car and the race's
// figures are then read after some frames have run. Every test, or table row, builds its own
// RaceScene, so nothing stored carries over.
TEST(RaceController, TakesTheModeFromTheStoredChoiceOrKeepsTheScenes) {
  struct Case {
    // Empty means that no key is written, which differs from a bad number: with scene mode 2, a
    // stored 7 keeps 2 but an absent key gives 0.
    std::optional<int> stored;
    int sceneMode;
    int expected;
    bool twoWay;
  };
  const Case cases[] = {
      {0, 3, 0, false}, {1, 0, 1, true},  {2, 0, 2, false}, {3, 0, 3, false},
      {7, 2, 2, false},   // above 3: the scene's mode stays
      {-1, 1, 1, true},   // negative: the same
      {std::nullopt, 2, 0, false},  // no choice stored: one-way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", scene " << c.sceneMode);
    RaceScene r;
    if (c.stored) r.t.store().SetInt(std::string(kRaceModeKey), *c.stored);
    SceneOptions o;
    o.mode = c.sceneMode;
    ASSERT_TRUE(r.load(o));
    ASSERT_NE(r.race(), nullptr);
    EXPECT_EQ(r.race()->mode, c.expected);
    ASSERT_NE(r.race()->modeRules(), nullptr);
    // The rules object is checked as well as the number, because the two could disagree if the
    // rules were made from the scene's mode before the stored choice was applied.
    EXPECT_EQ(static_cast<int>(r.race()->modeRules()->mode()), c.expected);
    EXPECT_EQ(r.race()->modeRules()->twoWay(), c.twoWay);
    EXPECT_EQ(r.race()->modeRules()->scoreKeyIndex(), c.expected);
  }
}

TEST(RaceController, SpawnsTheSelectedCarAsThePlayerAtTheSpawnPoint) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  r.t.frames(1);
  GameObject* car = r.car();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "TestCar");
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(r.world.findWithTag("Player"), car);
  EXPECT_FLOAT_EQ(car->transform().position().x, 1.75f);
  auto* controller = car->getComponent<VehicleController>();
  EXPECT_EQ(VehicleSceneManager::Instance()->activePlayerVehicle, controller);
  // The engine already runs during the countdown; it is canControl that holds the car back.
  EXPECT_TRUE(controller->engineRunning);
  EXPECT_EQ(r.race()->localPlayer(), car->getComponent<PlayerVehicle>());
  auto* camera = r.world.findWithTag("ZPT_Camera")->getComponent<KX_CarCamera>();
  EXPECT_EQ(camera->playerCar, car);
}

TEST(RaceController, TheCountdownHoldsTheCarUntilGo) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  r.t.frames(1);
  auto* controller = r.car()->getComponent<VehicleController>();
  struct Moment {
    double at;  // seconds after the first frame
    const char* text;
    RaceState state;
  };
  // Each moment lies 0.1 seconds past a change, so small timing differences do not matter. The
  // numbers last a second each, and "GO!" stays up for a second after the race is already running.
  const Moment moments[] = {
      {0.1, "3", RaceState::Countdown}, {1.1, "2", RaceState::Countdown}, {2.1, "1", RaceState::Countdown},
      {3.1, "GO!", RaceState::Running}, {4.1, "", RaceState::Running},
  };
  double played = 0;
  for (const Moment& m : moments) {
    // The table holds absolute times, so only the difference is played: from 0.1 to 1.1 is one
    // second.
    r.t.seconds(m.at - played);
    played = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_EQ(r.race()->countdownText(), m.text);
    EXPECT_EQ(r.race()->state(), m.state);
    EXPECT_EQ(r.race()->raceStarted(), m.state == RaceState::Running);
    EXPECT_EQ(controller->canControl, m.state == RaceState::Running);
    EXPECT_EQ(r.figures()->racing(), m.state == RaceState::Running);
  }
}

TEST(RaceController, OnlineTheCountdownWaitsForTheRelay) {
  RaceScene r;
  r.t.store().SetInt(std::string(kRaceMultiplayerKey), 1);
  ASSERT_TRUE(r.load());
  // Far longer than the three second countdown, so a countdown that started by itself would have
  // finished.
  r.t.seconds(10);
  EXPECT_EQ(r.race()->state(), RaceState::Waiting);
  EXPECT_FALSE(r.car()->getComponent<VehicleController>()->canControl);
  // Called by hand in the relay's place.
  r.race()->StartCountdown();
  EXPECT_EQ(r.race()->state(), RaceState::Countdown);
  EXPECT_TRUE(r.untilGo());
  // A second call must not take a running race back to the countdown.
  r.race()->StartCountdown();  // once only
  EXPECT_EQ(r.race()->state(), RaceState::Running);
}

TEST(RaceController, OvertakingDistanceIsTheLeadOverTheOpponent) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  EXPECT_EQ(r.race()->overtakingDistance(), 0);  // no opponent
  GameObject& other = r.world.createObject("Opponent");
  other.transform().setPosition({-1.75f, 0, 12});
  r.race()->opponent = &other.addComponent<PlayerVehicle>();
  r.car()->transform().setPosition({1.75f, 0, 20});
  // The lead is worked out during a frame, so one is run after each move. Only z counts: 20 - 12 =
  // 8 ahead, then 20 - 25 = -5 behind, while the sideways gap has no effect.
  r.t.frames(1);
  EXPECT_FLOAT_EQ(r.race()->overtakingDistance(), 8);
  other.transform().setPosition({-1.75f, 0, 25});
  r.t.frames(1);
  EXPECT_FLOAT_EQ(r.race()->overtakingDistance(), -5);
}

// Speeds are in km/h and the distance in kilometres: 90 km/h is 25 m/s, and 4 seconds of it make
// 100 m, or 0.1.
TEST(RaceController, DistanceIsTheFurthestReachedAlongTheRoadInKilometres) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  ASSERT_TRUE(r.untilGo());
  r.drive(90);  // 25 m/s
  r.t.seconds(4);
  const float there = r.figures()->distance;
  EXPECT_NEAR(there, 0.1f, 0.002f);
  EXPECT_NEAR(r.race()->speed(), 90, 0.1f);
  // -36 km/h is 10 m/s backwards, so 2 seconds take the car back 20 m. A distance that followed
  // the position would drop to about 0.08.
  r.drive(-36);  // backing up gives nothing back
  r.t.seconds(2);
  EXPECT_GE(r.figures()->distance, there);
  EXPECT_LT(r.figures()->distance, there + 0.001f);  // the step forward still being measured, no more
  EXPECT_NEAR(r.race()->speed(), -36, 0.1f);
}

// Bad content: a named error, back to the garage, nothing written.
TEST(RaceController, BadContentSendsThePlayerBackWithNothingWritten) {
  struct Case {
    const char* what;
    bool spawnPoint;
    int carIndex;
    const char* message;
  };
  // One fault per row. Index 5 lies past the catalogue, while index 1 is a real entry whose car,
  // Shell, has no body.
  const Case cases[] = {
      {"no spawn point", false, 0, "no spawn point"},
      {"a car index past the catalogue", true, 5, "the selected car 5 is not in the catalogue"},
      {"a negative car index", true, -1, "the selected car -1 is not in the catalogue"},
      {"a car without a body", true, 1, "'Shell' is a car without a body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceScene r;
    r.t.store().SetInt(std::string(kRaceCarKey), c.carIndex);
    // Gives the store something to lose; the snapshot is taken after these writes, so any later
    // change by the race shows up.
    r.t.store().SetInt("Currency", 1234);
    const auto before = r.t.store().values();
    SceneOptions o;
    o.spawnPoint = c.spawnPoint;
    // Loading itself succeeds even with bad content. The error and the return to the garage come
    // in the frames that follow.
    ASSERT_TRUE(r.load(o));
    r.t.frames(3);
    EXPECT_TRUE(r.t.log().contains(c.message)) << c.what;
    EXPECT_TRUE(r.t.log().contains("scene 'RaceTest': object 'Race'"));
    EXPECT_EQ(r.world.scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(r.world.findWithTag("Player"), nullptr);
    EXPECT_EQ(r.t.store().values(), before);
  }
}

TEST(RaceController, ABadSceneFileIsNamedInTheError) {
  RaceScene r;
  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string file = (std::filesystem::temp_directory_path() / ("kx_race_scene_" + std::to_string(::getpid()) + ".json")).string();
  SceneOptions o;
  o.spawnPoint = false;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // scene is loaded.
  std::ofstream(file) << RaceScene::sceneText(o);
  r.world.scenes().registerScene("FileRace", file);
  ASSERT_TRUE(r.world.scenes().loadNow("FileRace"));
  r.t.frames(2);
  std::filesystem::remove(file);
  // A scene read from a file is named by its path, where one loaded from text is named by its
  // scene name.
  EXPECT_TRUE(r.t.log().contains(file + ": object 'Race': no spawn point"));
  EXPECT_EQ(r.world.scenes().activeSceneName(), "MainMenu");
}

TEST(RaceController, TheControllerSlotEmptiesWithItsScene) {
  RaceScene r;
  ASSERT_TRUE(r.load());
  EXPECT_NE(RaceController::Instance(), nullptr);
  // The change of scene is given two frames to happen before the slot is read again.
  r.world.scenes().LoadScene("MainMenu");
  r.t.frames(2);
  EXPECT_EQ(RaceController::Instance(), nullptr);
}

}  // namespace
