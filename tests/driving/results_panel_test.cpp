// The results panel: a second after the wreck, the figures in their formats,
// the coins, their sum and triple, restart and replay offline only, and "x3" only when
// a rewarded advertisement is ready then. And the two-way record.

#include "driving/KX_UIGameOverPanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/ads/advertising.h"
#include "platform/engine/world.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_menu.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using platform::PlayerVehicle;

namespace {

// One Text object is made under Content for each name, and the panel's fields in the scene point
// at those paths. A new figure therefore needs its name here and a matching field in the scene
// text below.
const char* const kFigures[] = {"Score", "Money", "Triple", "Distance", "NearMiss", "Overspeed", "Opposite",
                                "DistanceCoins", "NearMissCoins", "OverspeedCoins", "OppositeCoins"};

// The store and the advertising are set up before the scene loads, so the panel finds them ready.
// A multiplayer value of -1 writes no key at all, which is a different case from a stored 0.
struct Results : testing_support::TestWorld {
  explicit Results(bool rewardedReady = false, int multiplayer = -1) {
    if (multiplayer >= 0) world.store().SetInt("Multiplayer", multiplayer);
    // Availability is set before initialize, so the simulated advertisements start with it. With
    // another advertising service the cast gives null and the step is skipped.
    if (auto* ads = dynamic_cast<platform::SimulatedAds*>(&world.service<platform::Advertising>())) {
      ads->rewardedAvailable = rewardedReady;
      ads->initialize();
    }
    std::string texts;
    // Every piece begins with a comma because the texts are appended after the three fixed
    // children of Content.
    for (const char* f : kFigures) texts += std::string(R"(, {"name": ")") + f + R"(", "components": [{"type": "Text"}]})";
    // Content and its buttons start inactive, so whatever a test sees was switched on by the
    // panel. The component sits on the parent, which stays active while the content is hidden.
    EXPECT_TRUE(loadSceneText("CityMap", R"({"objects": [
      {"name": "Car", "components": [{"type": "PlayerVehicle"}]},
      {"name": "Panel", "components": [{"type": "KX_UIGameOverPanel", "content": "Panel/Content", "x3": "Panel/Content/X3",
        "restartButton": "Panel/Content/Restart", "replayButton": "Panel/Content/Replay", "totalScore": "Panel/Content/Score", "totalMoney": "Panel/Content/Money",
        "x5Money": "Panel/Content/Triple", "totalDistance": "Panel/Content/Distance", "totalNearMiss": "Panel/Content/NearMiss",
        "totalOverspeed": "Panel/Content/Overspeed", "totalOppositeDirection": "Panel/Content/Opposite",
        "totalDistanceMoney": "Panel/Content/DistanceCoins", "totalNearMissMoney": "Panel/Content/NearMissCoins",
        "totalOverspeedMoney": "Panel/Content/OverspeedCoins", "totalOppositeDirectionMoney": "Panel/Content/OppositeCoins"}],
       "children": [{"name": "Content", "active": false, "children": [
         {"name": "X3", "active": false}, {"name": "Restart", "active": false}, {"name": "Replay", "active": false})" + texts + R"(]}]}]})"));
    frames(1);
    car = world.find("Car")->getComponent<PlayerVehicle>();
  }
  // The coins come in the order distance, near misses, overspeed, opposite direction.
  void wreck(std::array<int, 4> coins) { world.service<platform::RaceEvents>().playerDied.raise(car, coins); }
  // Searches inactive objects as well, so a figure can be read while the panel is still closed.
  std::string text(const char* name) { return world.find(std::string("Panel/Content/") + name, true)->getComponent<platform::Text>()->text; }
  // True only if the object and all its parents are active, so a button does not count as shown
  // while Content is closed.
  bool shown(const char* path) { return world.find(path, true)->activeInHierarchy(); }
  PlayerVehicle* car = nullptr;
};

// The score drops its fraction (57.8 gives 57), the distance has two decimals, and the overspeed
// has one, where the exact tie 3.25 goes to the even 3.2. The coins add up as 120 + 30 + 0 + 5 =
// 155, and three times that is 465.
TEST(ResultsPanelTest, ASecondAfterTheWreckTheFiguresAndCoinsAreShown) {
  Results t;
  t.car->score = 57.8f;
  t.car->distance = 12.5f;
  t.car->nearMisses = 7;
  t.car->highSpeedTotal = 3.25f;
  t.car->opposideDirectionTotal = 0;
  t.wreck({120, 30, 0, 5});
  // 0.9 and then 0.2 more seconds put the checks just before and just after the one-second mark.
  t.seconds(0.9);
  EXPECT_FALSE(t.shown("Panel/Content"));
  t.seconds(0.2);
  EXPECT_TRUE(t.shown("Panel/Content"));
  const std::pair<const char*, const char*> expected[] = {
      {"Score", "57"}, {"Distance", "12.50"}, {"NearMiss", "7"}, {"Overspeed", "3.2"}, {"Opposite", "0.0"},
      {"DistanceCoins", "120"}, {"NearMissCoins", "30"}, {"OverspeedCoins", "0"}, {"OppositeCoins", "5"},
      {"Money", "155"}, {"Triple", "465"}};
  for (auto [name, value] : expected) EXPECT_EQ(t.text(name), value) << name;
  EXPECT_TRUE(t.shown("Panel/Content/Restart"));
  EXPECT_FALSE(t.shown("Panel/Content/X3"));
}

// The zeroes must be written out: an untouched Text here is empty, so a skipped figure would fail.
TEST(ResultsPanelTest, NothingEarnedShowsZeroes) {
  Results t;
  t.wreck({0, 0, 0, 0});
  t.seconds(1.1);
  for (const char* name : {"DistanceCoins", "NearMissCoins", "OverspeedCoins", "OppositeCoins", "Money", "Triple"})
    EXPECT_EQ(t.text(name), "0") << name;
}

// No key counts as offline, just like 0. The online case has an advertisement ready and still
// offers the triple, so the two decisions are independent of each other.
TEST(ResultsPanelTest, RestartOfflineOnlyAndTripleOnlyWhenAnAdvertIsReadyThen) {
  struct Case {
    const char* what;
    bool rewardedReady;
    int multiplayer;  // -1: no key
    bool restart, triple;
  };
  const Case cases[] = {{"offline, no key", false, -1, true, false},
                        {"offline", true, 0, true, true},
                        {"online", true, 1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Results t(c.rewardedReady, c.multiplayer);
    t.wreck({1, 2, 3, 4});
    t.seconds(1.1);
    EXPECT_EQ(t.shown("Panel/Content/Restart"), c.restart);
    EXPECT_EQ(t.shown("Panel/Content/Replay"), c.restart) << "replays are of offline races, like restarts";
    EXPECT_EQ(t.shown("Panel/Content/X3"), c.triple);
  }
}

// The race has paid the run once; "x3" pays the stored amount twice more.
TEST(ResultsPanelTest, TheRunsCoinsAreKeptForX3AtOnce) {
  struct Case {
    const char* what;
    std::array<int, 4> coins;
    int kept;
  };
  // In the last case the plain sum is 2 × 2147483647 + 2 = 4294967296, which wraps to 0 in 32 bits
  // and would look like a run that earned nothing. The amount has to stop at INT_MAX instead.
  const Case cases[] = {{"a run", {120, 30, 0, 5}, 155},
                        {"nothing earned", {0, 0, 0, 0}, 0},
                        {"more than an int holds", {INT_MAX, INT_MAX, 1, 1}, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Results t(true);
    // The old amount must be replaced even when the new one is 0, or x3 would pay for the earlier
    // race.
    t.world.store().SetInt("korkad", 999);  // a race before whose x3 was never pressed
    t.wreck(c.coins);
    // Read with no time passed since the wreck, so the amount is stored when the event arrives,
    // not when the panel opens. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(t.world.store().GetInt("korkad", -1), c.kept);
  }
}

// The panel is off when the event is raised and is not told of it later: once switched on again it
// stays closed, and its empty money text shows that no figures were written.
TEST(ResultsPanelTest, AnInactivePanelShowsNothing) {
  Results t;
  t.world.find("Panel")->SetActive(false);
  t.wreck({10, 0, 0, 0});
  t.world.find("Panel", true)->SetActive(true);
  t.seconds(1.5);
  EXPECT_FALSE(t.shown("Panel/Content"));
  EXPECT_EQ(t.text("Money"), "");
}

TEST(ResultsPanelTest, TheSecondIsRealTimeAndAPanelSwitchedOffMeanwhileShowsNothing) {
  Results paused;
  // With the time scale at 0 a wait in game time would never end, so the panel opening shows that
  // it waits in real time.
  paused.world.time().setTimeScale(0);  // the game stopped with the wreck
  paused.wreck({5, 0, 0, 0});
  paused.seconds(1.1);
  EXPECT_TRUE(paused.shown("Panel/Content"));
  EXPECT_EQ(paused.text("Money"), "5");

  Results t;
  t.wreck({5, 0, 0, 0});
  t.seconds(0.5);
  t.world.find("Panel")->SetActive(false);  // the waiting sequence goes with it
  t.seconds(0.1);
  t.world.find("Panel", true)->SetActive(true);
  // Long enough for a resumed or restarted wait to finish, so a closed panel means the sequence
  // was ended, not just held up.
  t.seconds(1.5);
  EXPECT_FALSE(t.shown("Panel/Content"));
  EXPECT_EQ(t.text("Money"), "");
}

// A rental buys one race: with a car the player does not own, neither the
// results panel nor the pause menu offers a restart, and a restart asked
// for anyway is refused.
TEST(ResultsPanelTest, ARentedCarRacesOnceWithoutARestart) {
  struct Case {
    const char* what;
    bool owned;
    bool restart;
  };
  for (const Case& c : {Case{"the player's own car", true, true}, Case{"a rented car", false, false}}) {
    SCOPED_TRACE(c.what);
    Results t;
    // The catalogue entry takes a raw pointer, so this owner has to live as long as the test uses
    // the catalogue.
    auto coupe = std::make_unique<platform::GameObject>("Coupe");
    auto catalogue = std::make_shared<platform::VehicleCatalogue>();
    catalogue->cars.push_back(platform::VehicleEntry{"Coupe GT", coupe.get(), false, 9000});
    t.world.setService(catalogue);
    t.world.store().SetInt("SelectedPlayerCarIndex", 0);
    // The key is formed from the object's name, "Coupe", not from the title "Coupe GT". A rented
    // car is simply one without this key.
    if (c.owned) t.world.store().SetInt("CoupeOwned", 1);
    // Replaces the fixture's scene with one that also has a pause menu. The menu's restart button
    // starts active, unlike the panel's, so for a rented car Pause has to hide it.
    ASSERT_TRUE(t.loadSceneText("CityMap", R"({"objects": [
      {"name": "Menu", "components": [{"type": "RaceMenu", "pausePanel": "Menu/Pause", "restartButton": "Menu/Pause/Restart"}],
       "children": [{"name": "Pause", "children": [{"name": "Restart"}]}]},
      {"name": "Car", "components": [{"type": "PlayerVehicle"}]},
      {"name": "Panel", "components": [{"type": "KX_UIGameOverPanel", "content": "Panel/Content", "restartButton": "Panel/Content/Restart"}],
       "children": [{"name": "Content", "active": false, "children": [{"name": "Restart", "active": false}]}]}]})"));
    t.frames(1);
    t.world.service<platform::RaceEvents>().playerDied.raise(t.world.find("Car")->getComponent<PlayerVehicle>(), {1, 0, 0, 0});
    t.seconds(1.1);
    EXPECT_EQ(t.shown("Panel/Content/Restart"), c.restart);
    auto* menu = t.world.find("Menu")->getComponent<platform::RaceMenu>();
    menu->Pause();
    EXPECT_EQ(t.shown("Menu/Pause/Restart"), c.restart);
    // The reference turns null once its object is destroyed. It is taken before Restart, so null
    // afterwards proves the scene was loaded anew, and a live car proves the restart was refused.
    const platform::Ref<platform::GameObject> before = t.world.find("Car");
    menu->Restart();
    t.frames(1);
    EXPECT_EQ(before.get() == nullptr, c.restart) << "a restart loads the scene again";
    EXPECT_EQ(t.log().contains("a rented car races once"), !c.restart);
  }
}

// Here -1 means nothing is stored, and the record must then read "0".
TEST(RecordRecorderTest, ShowsTheStoredTwoWayScore) {
  for (int stored : {-1, 57}) {
    testing_support::TestWorld t;
    if (stored >= 0) t.world.store().SetInt("bestScoreTwoWay", stored);
    ASSERT_TRUE(t.loadSceneText("MainMenu", R"({"objects": [{"name": "Record", "components": [{"type": "Text"},
      {"type": "RecordRecorder", "RecordOfTwoWay": "Record"}]}]})"));
    t.frames(1);
    EXPECT_EQ(t.world.find("Record")->getComponent<platform::Text>()->text, stored < 0 ? "0" : "57");
  }
}

}  // namespace
