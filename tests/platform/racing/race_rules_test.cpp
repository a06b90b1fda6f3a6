// The race rules file: the shipped one loads; a broken one is refused with
// the file and the key named, and the rules in use stay as they were.

#include "platform/racing/race_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/content.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Each test gets a content root of its own, named after the process id and the test, so tests
// running side by side do not share files. The root is switched in write(), so a test that does
// not call it reads the content TestWorld starts with.
struct RulesFile : ::testing::Test {
  testing_support::TestWorld t;
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("kx_race_rules_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An ofstream does not create folders, so racing/ must exist before write() opens a file in
    // it.
    fs::create_directories(dir / "racing");
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // rules are read.
    std::ofstream(dir / "racing" / "race.json") << text;
    t.world.templates().setRoot(dir.string());
  }
};

TEST_F(RulesFile, TheShippedRulesLoad) {
  RaceRules rules = readRaceRules(t.world);
  EXPECT_FLOAT_EQ(rules.countdown.step, 1);
  EXPECT_FLOAT_EQ(rules.damage.wreck, 100);
  EXPECT_GT(rules.money.perKm, 0);
  EXPECT_GT(rules.timeAttack.startSeconds, 0);
  EXPECT_TRUE(installRaceRules(t.world));
}

TEST_F(RulesFile, ABrokenFileIsRefusedNamingTheFileAndTheKey) {
  struct Case {
    const char* text;
    const char* named;  // part of the message
  };
  // Each text holds one mistake. A perKm of 1.5 is refused although it is above 0, and the last
  // text is JSON cut off before any value, so just the file name can be looked for.
  const Case cases[] = {
      {R"({"money": {"perKm": -5}})", "field 'money.perKm': the number -5 is out of range (must be at least 0)"},
      {R"({"money": {"perKm": 1.5}})", "perKm"},
      {R"({"damage": {"wreck": 0}})", "field 'damage.wreck': the number 0 is out of range (must be above 0)"},
      {R"({"damage": {"wreck": "a lot"}})", "wreck"},
      {R"({"timeAttack": {"checkpointEvery": 0}})", "timeAttack.checkpointEvery"},
      {R"({"bomb": {"graceSeconds": -1}})", "bomb.graceSeconds"},
      {R"({"money": {"perMile": 3}})", "perMile"},
      {R"({"laps": 3})", "laps"},
      {R"({"money": )", "race.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    try {
      readRaceRules(t.world);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find((dir / "racing" / "race.json").string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
  }
}

TEST_F(RulesFile, ABrokenFileKeepsTheRulesInUse) {
  auto mine = std::make_shared<RaceRules>();
  // 321 marks this object: finding it again after the failed install shows that the service was
  // not replaced, neither by defaults nor by a half-read file.
  mine->money.perKm = 321;
  t.world.setService(mine);
  write(R"({"damage": {"wreck": -1}})");
  EXPECT_FALSE(installRaceRules(t.world));
  EXPECT_EQ(t.world.service<RaceRules>().money.perKm, 321);
  EXPECT_TRUE(t.log().contains("Race rules not loaded"));
}

}  // namespace
