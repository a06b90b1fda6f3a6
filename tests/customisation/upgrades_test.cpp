// The four graded upgrades and nitro on a car, through its upgrade manager:
// levels between the factory value and the ceiling, the ceiling that
// follows the car up, what is stored, and bad stored levels.

#include <gtest/gtest.h>

#include "customisation/KX_VehicleUpgrade_Brake.h"
#include "customisation/KX_VehicleUpgrade_Engine.h"
#include "customisation/KX_VehicleUpgrade_Handling.h"
#include "customisation/KX_VehicleUpgrade_NOS.h"
#include "customisation/KX_VehicleUpgrade_Speed.h"
#include "profile/keys.h"
#include "tuning_car.h"

namespace {

using namespace tuning_test;
using game::GradedUpgrade;

// Checks the path from a stored level to the value the car drives with. A level moves a value by
// fifths from the factory figure towards a ceiling, and levels outside 0 to 5 are clamped by the
// formula, so -2 gives 400 and 7 gives 600. On the car, stored levels are read at set-up, and
// purchases made through the upgrade manager update the part, the controller and the store. The
// manager's own copies follow a frame later, so tests that read them run one first.
TEST(GradedUpgradeValue, EachLevelAddsAFifthOfTheGap) {
  struct Case {
    int level;
    float expected;
  } cases[] = {{0, 400}, {1, 440}, {3, 520}, {5, 600}, {-2, 400}, {7, 600}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GradedUpgrade::valueAt(400, 600, c.level), c.expected) << c.level;
}

// Stored levels per stat, and what the car drives with after its set-up ran.
TEST(Upgrades, StoredLevelsTurnIntoTheCarsValues) {
  struct Case {
    const char* what;
    int engine, brake, handling, speed;  // stored; -99: nothing stored
    float torque, brakeTorque, assist, top;
  } cases[] = {
      {"nothing stored: factory values", -99, -99, -99, -99, 400, 2000, 0.1f, 200},
      {"engine 3 of 400..600", 3, -99, -99, -99, 520, 2000, 0.1f, 200},
      {"brake 7 is no level: ignored", -99, 7, -99, -99, 400, 2000, 0.1f, 200},
      {"handling 5: the ceiling on both assists", -99, -99, 5, -99, 400, 2000, 0.3f, 200},
      {"all at 5", 5, 5, 5, 5, 600, 3000, 0.3f, 260},
      {"a negative level is no level either", -3, -99, -99, 2, 400, 2000, 0.1f, 224},
  };
  // Each case builds its own car and store, so no level leaks into the next. Engine 3 gives 400 +
  // 3 * 40 = 520 and speed 2 gives 200 + 2 * 12 = 224. A stored 7 is discarded and not clamped to
  // 5, so the brakes stay at 2000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TuningCar t;
    auto put = [&](const std::string& key, int v) {
      // Leaves the key absent, which is a different state from a stored level of 0.
      if (v != -99) t.store().SetInt(key, v);
    };
    put(game::engineLevelKey("Car"), c.engine);
    put(game::brakeLevelKey("Car"), c.brake);
    put(game::handlingLevelKey("Car"), c.handling);
    put(game::speedLevelKey("Car"), c.speed);
    ASSERT_TRUE(t.load());
    auto& car = t.controller();
    EXPECT_FLOAT_EQ(car.maxEngineTorque, c.torque);
    EXPECT_FLOAT_EQ(car.brakeTorque, c.brakeTorque);
    EXPECT_FLOAT_EQ(car.steerHelperAngularVelStrength, c.assist);
    EXPECT_FLOAT_EQ(car.steerHelperLinearVelStrength, c.assist);
    EXPECT_FLOAT_EQ(car.maxspeed, c.top);
    EXPECT_FALSE(car.useNOS);
  }
}

// The 9 counts as level 0 in the part but stays in the store until something is bought. The
// purchase therefore goes from 0 to 1, giving 400 + 40 = 440, and overwrites the bad value.
TEST(Upgrades, ABadStoredLevelIsLoggedOnceAndTheNextPurchaseRepairsIt) {
  TuningCar t;
  t.store().SetInt(game::engineLevelKey("Car"), 9);
  ASSERT_TRUE(t.load());
  EXPECT_EQ(t.logLines("CarEngineLevel = 9"), 1);
  EXPECT_EQ(t.part<game::KX_VehicleUpgrade_Engine>().engineLevel(), 0);
  t.upgrades().UpgradeEngine();
  EXPECT_EQ(t.store().GetInt(game::engineLevelKey("Car")), 1);
  EXPECT_FLOAT_EQ(t.controller().maxEngineTorque, 440);
  t.reactivate();
  EXPECT_EQ(t.logLines("CarEngineLevel"), 1);  // the repaired value reads cleanly
}

TEST(Upgrades, RaisingALevelAppliesAndStoresItAndStopsAtFive) {
  TuningCar t;
  t.store().SetInt(game::speedLevelKey("Car"), 4);
  ASSERT_TRUE(t.load());
  auto& m = t.upgrades();
  m.UpgradeSpeed();
  EXPECT_FLOAT_EQ(t.controller().maxspeed, 260);
  EXPECT_EQ(t.store().GetInt(game::speedLevelKey("Car")), 5);
  // The part works from the level it holds in memory and does not read the store back. Pressing at
  // level 5 raises nothing but still writes, which replaces the 123.
  t.store().SetInt(game::speedLevelKey("Car"), 123);  // the next write must put the level back
  m.UpgradeSpeed();
  EXPECT_EQ(t.part<game::KX_VehicleUpgrade_Speed>().speedLevel(), 5);
  EXPECT_EQ(t.store().GetInt(game::speedLevelKey("Car")), 5);
  t.frames(1);
  EXPECT_EQ(m.speedLevel, 5);  // the manager's copy, for the shop
  EXPECT_EQ(m.engineLevel, 0);
}

// Set-up runs again on each return and must not take the upgraded value for the factory one. Two
// levels give 2000 + 2 * 200 = 2400; with 2400 as the new base, the same two levels would give
// 2400 + 2 * 120 = 2640.
TEST(Upgrades, ComingBackKeepsTheFirstFactoryValueSoLevelsNeverCompound) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  t.upgrades().UpgradeBrake();
  t.upgrades().UpgradeBrake();
  EXPECT_FLOAT_EQ(t.controller().brakeTorque, 2400);
  t.reactivate();
  t.reactivate();
  EXPECT_FLOAT_EQ(t.part<game::KX_VehicleUpgrade_Brake>().defaultValue(), 2000);
  EXPECT_FLOAT_EQ(t.controller().brakeTorque, 2400);
}

TEST(Upgrades, TheCeilingFollowsTheCarUpAndLaterLevelsAimAtIt) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  t.frames(1);
  auto& speed = t.part<game::KX_VehicleUpgrade_Speed>();
  EXPECT_FLOAT_EQ(speed.ceiling(), 260);
  t.controller().maxspeed = 338;  // a drive mode's boost
  // The ceiling is raised during a frame, by comparing it with the car's current value, so a boost
  // has to last until the next frame to count.
  t.frames(1);
  EXPECT_FLOAT_EQ(speed.ceiling(), 338);
  t.controller().maxspeed = 250;
  t.frames(1);
  EXPECT_FLOAT_EQ(speed.ceiling(), 338);  // never falls back
  // Setting the level and applying it are separate steps: UpdateStats writes the value to the car.
  // Level 5 lands on the raised ceiling of 338, not on the original 260.
  speed.setSpeedLevel(5);
  speed.UpdateStats();
  EXPECT_FLOAT_EQ(t.controller().maxspeed, 338);
}

TEST(Nitro, TheKeysPresenceFitsItAndNothingEverRemovesIt) {
  TuningCar t;
  t.store().SetInt(game::nosKey("Car"), 0);  // any value counts
  ASSERT_TRUE(t.load());
  auto& nos = t.part<game::KX_VehicleUpgrade_NOS>();
  EXPECT_TRUE(nos.nosState);
  EXPECT_TRUE(t.controller().useNOS);
  // Clearing the flag and applying it switches nitro off on the controller only. The key remains,
  // so by its presence the next set-up would fit nitro again.
  nos.nosState = false;
  nos.UpdateStats();
  EXPECT_FALSE(t.controller().useNOS);
  EXPECT_TRUE(t.store().HasKey(game::nosKey("Car")));
}

TEST(Nitro, UpgradeFitsItAndWritesOne) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  EXPECT_FALSE(t.controller().useNOS);
  t.upgrades().UpgradeNOS();
  EXPECT_TRUE(t.controller().useNOS);
  // The fallback of -1 separates a written 1 from a key that was never stored.
  EXPECT_EQ(t.store().GetInt(game::nosKey("Car"), -1), 1);
  t.frames(1);
  EXPECT_TRUE(t.upgrades().nosState);
}

// The loose object has a manager and two parts but no controller to act on. Set-up, purchases and
// two frames must all pass without a crash, leaving the stored 3 as it was and creating no nitro
// key.
TEST(Upgrades, PartsWithoutAVehicleControllerDoNothing) {
  TuningCar t;
  t.store().SetInt(game::engineLevelKey("Loose"), 3);
  ASSERT_TRUE(t.load("Tuning", Json::array({{{"name", "Loose"},
                                              {"components", {{{"type", "KX_VehicleUpgrade_UpgradeManager"}}}},
                                              {"children",
                                               {{{"name", "Engine"}, {"components", {{{"type", "KX_VehicleUpgrade_Engine"}}}}},
                                                {{"name", "NOS"}, {"components", {{{"type", "KX_VehicleUpgrade_NOS"}}}}}}}}})));
  auto* m = t.world.find("Loose")->getComponent<platform::KX_VehicleUpgrade_UpgradeManager>();
  m->Initialize();
  m->UpgradeEngine();
  m->UpgradeNOS();
  t.frames(2);
  EXPECT_EQ(t.store().GetInt(game::engineLevelKey("Loose")), 3);
  EXPECT_FALSE(t.store().HasKey(game::nosKey("Loose")));
}

}  // namespace
