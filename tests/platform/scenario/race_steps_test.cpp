// The scenario runner's driving and race steps: keys, axes and held
// controls for a time, the autopilot, checks on the race's figures and
// state, and stored numbers compared.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/input/input.h"
#include "platform/racing/race_scene.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/ui/hold_button.h"
#include "support/test_world.h"

namespace {

using namespace platform;

// Counts the frames in which the W key, the "Vertical" axis and the gas button were held.
class Watch : public Component {
 public:
  // Filled in by SetUp after the component is made, so Update tests the reference before it asks
  // held().
  Ref<HoldButton> gas;
  // Counted over the life of the world and not reset between runs, so exact counts are checked
  // after the first script only.
  int keyFrames = 0, axisFrames = 0, gasFrames = 0;
  void Update() override {
    auto& input = world().service<Input>();
    keyFrames += input.getKey(Key::W) ? 1 : 0;
    axisFrames += input.getAxis("Vertical") > 0.5f ? 1 : 0;
    gasFrames += gas && gas->held() ? 1 : 0;
  }
};

// Members are built in the order written: the runner takes references to the world and the stream,
// so both must stand before it. Each test gets a new fixture and so a new world.
struct Steps : ::testing::Test {
  testing_support::TestWorld t;
  std::ostringstream out;
  ScenarioRunner runner{t.world, out};
  Watch* watch = nullptr;

  void SetUp() override {
    // Label carries a Text and no control, which gives the broken steps something that cannot be
    // held. A failed load ends the setup here, before the lookup of Canvas/Gas below is
    // dereferenced.
    ASSERT_TRUE(t.loadSceneText("Menu", R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Gas", "components": [{"type": "HoldButton"}]},
      {"name": "Label", "components": [{"type": "Text", "text": "x"}]}]}]})"));
    watch = &t.world.createObject("Watch").addComponent<Watch>();
    watch->gas = t.world.find("Canvas/Gas")->getComponent<HoldButton>();
  }
  // The world outlives the call, so a key or an axis left held by one script is still held when
  // the next begins.
  bool run(const std::string& script) { return runner.runText(script); }
};

TEST_F(Steps, KeysAxesAndControlsAreHeldForTheirTime) {
  // The expected counts follow from 60 frames a second: 0.5 s gives 30 frames, 0.25 s gives 15 and
  // 1 s gives 60. One frame either way is allowed at the edges.
  ASSERT_TRUE(run("hold key w 0.5\naxis Vertical 1 0.25\nhold Canvas/Gas 1\n")) << out.str();
  EXPECT_NEAR(watch->keyFrames, 30, 1);
  EXPECT_NEAR(watch->axisFrames, 15, 1);
  EXPECT_NEAR(watch->gasFrames, 60, 1);
  auto& input = t.world.service<Input>();
  EXPECT_FALSE(input.getKey(Key::W));
  EXPECT_EQ(input.getAxis("Vertical"), 0);
  EXPECT_FALSE(watch->gas->held());

  // Without a time the key and the axis stay as set, through the wait and past the end of the run,
  // until another step changes them.
  ASSERT_TRUE(run("press key w\naxis Vertical 0.8\nwait 0.5\n")) << out.str();
  EXPECT_TRUE(input.getKey(Key::W));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0.8f);
  ASSERT_TRUE(run("release key w\n")) << out.str();
  EXPECT_FALSE(input.getKey(Key::W));
}

// A key's name with a space is one quoted word; the unquoted words are one
// too many, so the line fails instead of pressing the key of its first word.
TEST_F(Steps, KeyNamesAreWholeWords) {
  auto& input = t.world.service<Input>();
  ASSERT_TRUE(run("press key \"left shift\"\n")) << out.str();
  EXPECT_TRUE(input.getKey(Key::LeftShift));
  ASSERT_TRUE(run("release key \"left shift\"\n")) << out.str();
  EXPECT_FALSE(input.getKey(Key::LeftShift));
  struct Case {
    const char* script;
    const char* failure;
  };
  // In the last case 'left' is taken as the key and 'shift' as the seconds, so '1' is the word too
  // many. The count of words is judged before 'shift' is tried as a number.
  const Case cases[] = {
      {"press key left shift\n", "scenario:1: 'shift': nothing more expected after 'press key left'"},
      {"frames 1\npress key w bogus words here\n", "scenario:2: 'bogus': nothing more expected after 'press key w'"},
      {"hold key left shift 1\n", "'1': nothing more expected after 'hold key left shift'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(run(c.script));
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
    // 'left' alone names the arrow key, so this would catch a line cut short to its first word.
    EXPECT_FALSE(input.getKey(Key::LeftArrow));
    EXPECT_FALSE(input.getKey(Key::W));
  }
}

TEST_F(Steps, StoredNumbersCompare) {
  struct Case {
    const char* script;
    bool passes;
    const char* failure;
  };
  // Integers and floats both compare with a number; a text or a missing value fails and is not
  // taken as 0. The cases share one world, so the key Nothing must not be set by an earlier one.
  const Case cases[] = {
      {"set key Currency 3500\nexpect key Currency > 3000\nexpect key Currency <= 3500\nexpect key Currency != 1\n", true, ""},
      {"set key Time 1.5\nexpect key Time < 2\nexpect key Time >= 1.5\n", true, ""},
      {"set key Currency 3500\nexpect key Currency < 3000\n", false, "key 'Currency': expected < 3000, got 3500"},
      {"expect key Nothing > 3000\n", false, "key 'Nothing': expected > 3000, got no value"},
      {"set key Name \"Ann\"\nexpect key Name > 3\n", false, "got a text"},
      {"set key Currency 3\nexpect key Currency > nan\n", false, "'nan': expect key NAME OP NUMBER: NUMBER must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.passes) << out.str();
    if (!c.passes) {
      EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
    }
  }
}

TEST_F(Steps, BrokenDrivingStepsSayWhy) {
  struct Case {
    const char* script;
    const char* failure;
  };
  // The Menu scene holds no race, so the last two cases are well formed and fail for want of one,
  // while 'maybe' is refused as a word.
  const Case cases[] = {
      {"hold key nokey 1\n", "unknown key 'nokey'"},
      {"press key\n", "expected KEY after 'press key'"},
      {"hold key w -1\n", "'-1': hold key NAME SECONDS: SECONDS must be a number from 0"},
      {"axis Vertical 2 1\n", "'2': axis NAME VALUE: VALUE must be a number from -1 to 1"},
      {"hold Canvas/Label 1\n", "'Canvas/Label' does not take a press"},
      {"hold Canvas/Nope 1\n", "no object at 'Canvas/Nope'"},
      {"autopilot maybe\n", "'maybe': expected on or off"},
      {"autopilot on\n", "no race in the running scenes"},
      {"expect race state running\n", "no race in the running scenes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(run(c.script));
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
}

TEST(RaceSteps, ChecksTheRacesStateModeAndFigures) {
  race_test::RaceScene r;
  // Stored before the scene loads; the script then expects the race to be in mode 2.
  r.t.store().SetInt("SelectedModeIndex", 2);
  ASSERT_TRUE(r.load());
  std::ostringstream out;
  ScenarioRunner runner(r.world, out);
  // The race's time runs down: 0.2 s after the start it is below 60 and still above 59. Nobody
  // drives, so speed, damage and pay stay 0.
  ASSERT_TRUE(runner.runText("frames 1\nexpect race state countdown\nexpect race mode 2\nuntil race running 3.2\nwait 0.2\n"
                             "expect race time < 60\nexpect race time > 59\nexpect race damage == 0\nexpect race score >= 0\n"
                             "expect race distance < 0.001\nexpect race speed == 0\nexpect race paid == 0\n"))
      << out.str();
  struct Case {
    const char* script;
    const char* failure;
  };
  // These go on from the running race left by the script above, so their order matters: the states
  // and figures they quote are those of a race in mode 2 with no damage.
  const Case cases[] = {
      {"expect race state finished\n", "race state: expected finished, got running"},
      {"expect race mode 1\n", "race mode: expected 1, got 2"},
      {"expect race damage > 5\n", "race damage: expected > 5, got 0"},
      {"expect race laps > 1\n", "unknown race figure 'laps'"},
      {"expect race score 5\n", "'5': expected <, <=, >, >=, == or !="},
      {"until race finished 0.5\n", "until race finished: still running after 0.5 s"},
      {"until race over 1\n", "no race state 'over'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(runner.runText(c.script));
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
  }
}

}  // namespace
