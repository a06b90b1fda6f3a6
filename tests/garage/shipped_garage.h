#pragma once
// The garage as it ships: the real content booted into a world with an
// in-memory profile, and the scenario runner to tap, drag and wait as a
// player does. For checks a scenario cannot state (camera placement, every
// object's flags, the stats of every car).

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/boot.h"
#include "garage/KX_MainMenuHandler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/store/profile_store.h"
#include "support/find_in_world.h"

namespace shipped_garage {

class ShippedGarage : public ::testing::Test {
 protected:
  ShippedGarage() { booted = game::boot(world, KX_CONTENT_DIR); }

  // Opens the garage and plays a fifth of a second: the caption has caught up.
  void openGarage() {
    ASSERT_TRUE(booted);
    ASSERT_TRUE(world.scenes().loadNow("MainMenu"));
    world.runFrames(12, kFrame);
  }
  // Plays scenario steps; fails the test with the runner's output on a failed step.
  void play(const std::string& steps) {
    std::ostringstream out;
    platform::ScenarioRunner runner(world, out, kFrame);
    EXPECT_TRUE(runner.runText(steps, "steps")) << out.str();
  }

  platform::GameObject& object(const std::string& path) { return testing_support::objectAt(world, path); }
  template <class T>
  T& get(const std::string& path) {
    return testing_support::componentAt<T>(world, path);
  }
  game::KX_MainMenuHandler& garage() { return get<game::KX_MainMenuHandler>("GarageController"); }

  // Every object's own active flag, by path.
  std::map<std::string, bool> activeFlags() {
    std::map<std::string, bool> flags;
    world.forEachObject(true, [&](platform::GameObject& o) { flags[o.path()] = o.activeSelf(); });
    return flags;
  }

  static constexpr double kFrame = 1.0 / 60.0;
  platform::ManualClock clock;
  platform::World world{clock};
  bool booted = false;
};

}  // namespace shipped_garage
