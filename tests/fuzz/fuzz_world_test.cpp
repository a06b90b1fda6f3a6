// The fuzz targets' shared world: what one input leaves behind must not
// reach the next, or a finding would depend on the inputs before it and
// could not be replayed on its own.

#include <gtest/gtest.h>

#include <string>

#include "../../fuzz/fuzz_support.h"

namespace {

struct LeftBehind {
  const char* what;
  const char* first;  // an input that changes the state
  const char* next;   // checks that hold in a freshly booted world
};

constexpr const char* kWatchAVideo = "load MainMenu\ntap Canvas/TopBar/CoinsForVideo\nexpect shows rewarded 1\n";

const LeftBehind kLeftBehind[] = {
    {"a stored value", "set key Coins 5\n", "expect nokey Coins\n"},
    {"the clock's speed", "load Demo\ntap Canvas/Pause\n", "expect timescale 1\n"},
    {"the quit request", "load Demo\ntap Canvas/Quit\n", "expect quit false\n"},
    {"a video watched", "load MainMenu\ntap Canvas/TopBar/CoinsForVideo\n", "expect shows rewarded 0\n"},
    {"videos turned off", "set ads rewarded off\n", kWatchAVideo},
    {"the language",
     "load MainMenu\ntap Canvas/TopBar/Settings\ntap Canvas/Options/GameSettings\nframes 1\ntap Canvas/Main/Extras\n"
     "tap Canvas/Extras/LanguageEN\n",
     "load MainMenu\nexpect text Canvas/CarSelection/Drive/Label \"ЕХАТЬ\"\n"},
    {"the network switched off", "set network off\n", kWatchAVideo},
};

TEST(FuzzWorld, AnInputLeavesNothingTheNextOneSees) {
  fuzz::GameWorld world;
  world.reset();
  for (const LeftBehind& c : kLeftBehind) {
    SCOPED_TRACE(c.what);
    std::string failure;
    ASSERT_TRUE(fuzz::playScenario(world, c.next, &failure)) << "before the input: " << failure;
    ASSERT_TRUE(fuzz::playScenario(world, c.first, &failure)) << failure;
    EXPECT_TRUE(fuzz::playScenario(world, c.next, &failure)) << failure;
  }
}

}  // namespace
