// The fuzz targets' shared world: what one input leaves behind must not
// reach the next, or a finding would depend on the inputs before it and
// could not be replayed on its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// Every shipped scenario's text, by file name.
std::map<std::string, std::string> shippedScenarios() {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(KX_CONTENT_DIR "/scenarios")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    out[entry.path().filename().string()] = text.str();
  }
  return out;
}

// What the runner prints as it plays a scenario.
std::string transcript(fuzz::GameWorld& g, const std::string& text) {
  std::ostringstream printed;
  fuzz::playScenario(g, text, nullptr, 1000000, &printed);
  return printed.str();
}

// The scenario target plays input after input on one world, whose shipped
// scenes are copies of a kept build. Each shipped scenario played that way,
// after all the ones before it, prints step for step what it prints alone
// on a freshly booted world that builds its scenes from their files: the
// same steps, the same texts on screen, the same end. (One world at a
// time: the pointer finds its targets through the newest world.)
TEST(FuzzWorld, ShippedScenariosPlayAfterEachOtherOnCopiedScenesAsAloneOnAFreshWorld) {
  const std::map<std::string, std::string> scenarios = shippedScenarios();
  ASSERT_FALSE(scenarios.empty());
  std::map<std::string, std::string> alone;
  for (const auto& [name, text] : scenarios) {
    fuzz::GameWorld fresh;
    fresh.reset();
    alone[name] = transcript(fresh, text);
  }
  fuzz::GameWorld g;
  g.keepBuiltScenes();
  g.reset();
  ASSERT_TRUE(g.world.scenes().fileOf("MainMenu").empty()) << "the garage is not copied";
  for (const auto& [name, text] : scenarios) {
    SCOPED_TRACE(name);
    EXPECT_EQ(transcript(g, text), alone[name]);
  }
}

}  // namespace
