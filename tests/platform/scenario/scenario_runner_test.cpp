// The scenario runner: steps drive the game as a player would; the first
// failed check stops the run and says what was expected and what was seen.

#include "platform/scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_world.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Label", "components": [{"type": "Text", "text": "hello"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
    {"name": "Field", "components": [{"type": "InputField"}]},
    {"name": "Show", "components": [{"type": "Button", "onClick": [
      {"target": "Canvas/Hidden", "component": "GameObject", "op": "SetActive", "arg": true}]}]}
  ]}]})";

struct RunCase {
  const char* what;
  const char* script;
  bool passes;
  const char* failure;  // part of the message on failure
};

const RunCase kRuns[] = {
    {"checks that hold", "expect text Canvas/Label \"hello\"\nexpect active Canvas/Hidden false\nset key Coins 5\nexpect key Coins 5\n", true, ""},
    {"a tap runs the button", "tap Canvas/Show\nexpect active Canvas/Hidden true\n", true, ""},
    {"typing fills the field", "type Canvas/Field \"a b\"\nexpect nokey X\n", true, ""},
    {"wrong text", "expect text Canvas/Label \"bye\"\n", false, "scenario:1: text of 'Canvas/Label': expected \"bye\", got \"hello\""},
    {"hidden controls cannot be tapped", "frames 2\ntap Canvas/Hidden\n", false, "scenario:2: 'Canvas/Hidden' is not on screen"},
    {"missing object", "tap Canvas/Nope\n", false, "no object at 'Canvas/Nope'"},
    {"stored value differs", "set key Coins 5\nexpect key Coins 6\n", false, "key 'Coins': expected 6, got 5"},
    {"text where a number is stored", "set key Name \"Ann\"\nexpect key Name 3\n", false, "expected 3, got not an integer"},
    {"unknown step", "jump Canvas\n", false, "unknown step 'jump'"},
    {"unclosed quote", "expect text Canvas/Label \"hello\n", false, "not closed"},
};

TEST(ScenarioRunner, PlaysStepsAndStopsAtTheFirstFailedCheck) {
  for (const auto& c : kRuns) {
    testing_support::TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Menu", kScene));
    std::ostringstream out;
    platform::ScenarioRunner runner(t.world, out);
    EXPECT_EQ(runner.runText(c.script), c.passes) << c.what << "\n" << out.str();
    if (!c.passes) {
      EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << c.what << ": " << runner.failure();
      EXPECT_NE(out.str().find("FAILED"), std::string::npos) << c.what;
    }
  }
}

TEST(ScenarioRunner, PrintsEachStepAndWhatChangedOnScreen) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Menu", kScene));
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  ASSERT_TRUE(runner.runText("frames 1\ntap Canvas/Show\n"));
  const std::string s = out.str();
  EXPECT_NE(s.find("> frames 1\n    Canvas/Label: \"hello\""), std::string::npos) << s;
  EXPECT_NE(s.find("> tap Canvas/Show"), std::string::npos) << s;
  EXPECT_NE(s.find("PASSED"), std::string::npos) << s;
}

}  // namespace
