// The scenario runner: steps drive the game as a player would; the first
// failed check stops the run and says what was expected and what was seen.

#include "platform/scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/random.h"
#include "support/test_world.h"

namespace {

// One scene serves most tests here. Hidden starts inactive and is switched on by Show's onClick,
// so a tap has an effect that can be checked. Label has a text but no colour, for the colour check
// that must fail. Siren is heard after one frame with no step asking for it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Label", "components": [{"type": "Text", "text": "hello"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
    {"name": "Field", "components": [{"type": "InputField"}]},
    {"name": "Bar", "components": [{"type": "Slider", "value": 0.5}]},
    {"name": "Swatch", "components": [{"type": "MeshRenderer", "color": [0.5, 0.25, 0, 1]}]},
    {"name": "Plate", "components": [{"type": "TextMesh", "text": "м7"}]},
    {"name": "Show", "components": [{"type": "Button", "onClick": [
      {"target": "Canvas/Hidden", "component": "GameObject", "op": "SetActive", "arg": true}]}]}
  ]},
  {"name": "Siren", "components": [{"type": "AudioSource", "clip": "siren"}]}]})";

// One script with its expected outcome. A passing case leaves the failure text empty, as it is not
// looked at.
struct RunCase {
  const char* what;
  const char* script;
  bool passes;
  const char* failure;  // part of the message on failure
};

// Lines count from 1, so a leading `frames` step moves the expected failure to scenario:2. A tap
// on Hidden is a well-formed line that fails when it is played, while 'now' after a tap is refused
// for its form. In the colour check with a tolerance, 0.51 against 0.5 is 0.01 off and within
// 0.02, so it holds.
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
    {"an object's place and the clock", "expect object Canvas y == 0\nexpect object Canvas tilt < 1\nexpect timescale 1\nexpect quit false\n", true, ""},
    {"an object elsewhere", "expect object Canvas/Label x > 1\n", false, "'Canvas/Label' x: expected > 1, got 0"},
    {"an unknown figure", "expect object Canvas speed > 1\n", false, "scenario:1: 'speed': expected x, y, z, yaw or tilt"},
    {"the clock runs", "expect timescale 0\n", false, "time scale: expected 0, got 1"},
    {"a drawn swatch's colour", "expect color Canvas/Swatch 0.5 0.25 0 1\nexpect color Canvas/Swatch 0.51 0.25 0 1 0.02\n", true, ""},
    {"wrong colour", "expect color Canvas/Swatch 1 0.25 0 1\n", false, "colour of 'Canvas/Swatch': expected 1 0.25 0 1, got 0.5 0.25 0 1"},
    {"nothing coloured", "expect color Canvas/Label 1 1 1 1\n", false, "has no colour"},
    {"colour needs four numbers", "expect color Canvas/Swatch 1 1 1\n", false, "expected A after 'expect color Canvas/Swatch 1 1 1'"},
    // Every line matches one form whole: no word too many or too few, no
    // word where another is expected.
    {"a word too many", "frames 1\ntap Canvas/Show now\n", false, "scenario:2: 'now': nothing more expected after 'tap Canvas/Show'"},
    {"a word missing", "wait\n", false, "scenario:1: expected SECONDS after 'wait'"},
    {"a kind that is none", "set ads bogus on\n", false, "scenario:1: 'bogus': expected rewarded or interstitial"},
    {"a check's kind that is none", "expect shows bogus 1\n", false, "'bogus': expected rewarded or interstitial"},
    {"a setting that is none", "set bogus 1\n", false, "'bogus': expected key, ads, network, slider, server or race"},
    {"a check that is none", "expect weather Canvas sunny\n", false, "'weather': expected text, active, interactable"},
    {"true or false only", "expect active Canvas/Hidden maybe\n", false, "'maybe': expected true or false"},
    {"a sound that played", "frames 1\nexpect played siren\n", true, ""},
    {"a sound that did not", "frames 1\nexpect played horn\n", false, "scenario:2: the sound 'horn' has not played"},
    {"a quoted word is no fixed word", "set \"key\" Coins 5\n", false, "'key': expected key, ads"},
    {"a text drawn in the scene", "expect text Canvas/Plate \"м7\"\n", true, ""},
    {"wrong scene text", "expect text Canvas/Plate \"x\"\n", false, "text of 'Canvas/Plate': expected \"x\", got \"м7\""},
};

// Builds a new world and runner for each case, so a value stored or a button switched on by one
// case cannot help another to pass. A failed ASSERT leaves this function only, and the caller's
// loop goes on with the next case.
void play(const RunCase& c) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Menu", kScene));
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  EXPECT_EQ(runner.runText(c.script), c.passes) << c.what << "\n" << out.str();
  if (!c.passes) {
    // Looks for a part of the message, so a case may leave out the line prefix or the end of a
    // long list of choices.
    EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << c.what << ": " << runner.failure();
    // The failure must show in the printed output too, not just in failure().
    EXPECT_NE(out.str().find("FAILED"), std::string::npos) << c.what;
  }
}

TEST(ScenarioRunner, PlaysStepsAndStopsAtTheFirstFailedCheck) {
  for (const auto& c : kRuns) play(c);
}

// A number the runner cannot hold exactly, or one that is not finite, is a
// broken step: a check must never pass because its number wrapped or
// compares false with everything.
const RunCase kNumbers[] = {
    {"whole int range", "set key Big 2147483647\nexpect key Big 2147483647\nset key Low -2147483648\nexpect key Low -2147483648\n", true, ""},
    {"floats and slider tolerance", "set key Ratio 1.5\nexpect key Ratio 1.5\nset key Tiny 2e-3\nexpect key Tiny 0.002\nexpect slider Canvas/Bar 0.6 0.2\n", true, ""},
    {"whole seed range", "seed 0\nseed 18446744073709551615\n", true, ""},
    {"expected key past int", "set key Currency -2147483648\nexpect key Currency 99999999999\n", false,
     "scenario:2: '99999999999': out of range for an integer"},
    {"stored key past int", "set key Currency 99999999999\n", false, "scenario:1: '99999999999': out of range for an integer"},
    {"stored key past float", "set key Ratio 1e39\n", false, "scenario:1: '1e39': out of range for a float"},
    {"expected key not a number", "set key Ratio 1.5\nexpect key Ratio nan\n", false, "scenario:2: 'nan': the value must be a number or a quoted text"},
    {"stored value that is no number", "frames 1\nset key Coins inf\n", false, "scenario:2: 'inf': the value must be a number or a quoted text"},
    {"text where the integer is expected", "set key Coins \"Ann\"\nexpect key Coins -2147483647\n", false, "expected -2147483647, got not an integer"},
    {"float where the integer is expected", "set key Coins 5.0\nexpect key Coins 5\n", false, "expected 5, got not an integer"},
    {"integer where the float is expected", "set key Coins 5\nexpect key Coins 5.0\n", false, "expected 5.0, got not a float"},
    {"slider value nan", "expect slider Canvas/Bar nan\n", false, "scenario:1: 'nan': VALUE must be a finite number"},
    {"slider tolerance inf", "expect slider Canvas/Bar 0.9 inf\n", false, "scenario:1: 'inf': TOLERANCE must be a finite number, 0 or more"},
    {"slider tolerance negative", "expect slider Canvas/Bar 0.5 -1\n", false, "scenario:1: '-1': TOLERANCE must be a finite number, 0 or more"},
    {"wait nan", "wait nan\n", false, "scenario:1: 'nan': SECONDS must be a number from 0 to"},
    {"wait past the step limit", "wait 1e300\n", false, "scenario:1: '1e300': SECONDS must be a number from 0 to"},
    {"frames past int", "frames 1e10\n", false, "scenario:1: '1e10': N must be a whole number from 0 to"},
    {"frames not whole", "frames 2.5\n", false, "scenario:1: '2.5': N must be a whole number from 0 to"},
    {"frames in hex", "frames 0x10\n", false, "scenario:1: '0x10': N must be a whole number from 0 to"},
    {"drag by nan", "drag Canvas/Bar nan 0\n", false, "scenario:1: 'nan': DX must be a number from"},
    {"drag over too many frames", "drag Canvas/Bar 10 0 1e12\n", false, "scenario:1: '1e12': FRAMES must be a whole number from 1 to"},
    {"pinch by inf", "pinch Canvas/Bar inf\n", false, "scenario:1: 'inf': PIXELS must be a number from"},
    {"advertisement count not whole", "expect shows rewarded 0.5\n", false, "scenario:1: '0.5': N must be a whole number from 0 to"},
    {"seed negative", "seed -1\n", false, "scenario:1: '-1': N must be a whole number from 0 to 18446744073709551615"},
    {"seed past 64 bits", "seed 18446744073709551616\n", false, "scenario:1: '18446744073709551616': N must be a whole number from 0 to 18446744073709551615"},
};

// The way a number is written picks its type: 5 is an integer and 5.0 a float, and neither matches
// the other when stored. The edges are 2147483647 for an integer and 18446744073709551615, which
// is 2^64 - 1, for a seed; one more than that is refused. 1e39 is finite but larger than a float
// can hold. The slider at 0.5 passes against 0.6 because 0.1 is within the tolerance of 0.2. Where
// a message stops at "from 0 to", the upper limit can change without touching the case.
TEST(ScenarioRunner, NumbersOutOfRangeOrNotFiniteAreBrokenSteps) {
  for (const auto& c : kNumbers) play(c);
}

// Each run starts from the same random draws, whatever ran before it; `seed`
// picks other draws.
TEST(ScenarioRunner, RandomDrawsReplayTheSameInEveryRun) {
  testing_support::TestWorld a, b;
  // The two generators get different seeds, and one is also a draw ahead, so equal values later
  // must come from the start of the run and not from the worlds.
  a.world.random().seed(1);
  b.world.random().seed(2);
  b.world.random().value();
  std::ostringstream out;
  platform::ScenarioRunner ra(a.world, out), rb(b.world, out);
  // A script with nothing but a comment plays no step and still passes, yet it sets the random
  // draws to their fixed start.
  ASSERT_TRUE(ra.runText("# nothing but the start\n"));
  ASSERT_TRUE(rb.runText("# nothing but the start\n"));
  // Drawn after the run has ended: the runner leaves the world's generator at the fixed start, and
  // this takes the first value from it.
  const float first = a.world.random().value();
  EXPECT_EQ(first, b.world.random().value());

  ASSERT_TRUE(ra.runText(""));
  EXPECT_EQ(a.world.random().value(), first);  // pinned again by the next run

  // The step comes after the fixed start of the run and replaces it.
  ASSERT_TRUE(ra.runText("seed 12345\n"));
  // A separate generator with the same seed tells what to expect. Both must be drawn from in the
  // same order, value and then range, or the second comparison would be between different draws.
  platform::Random expected(12345);
  EXPECT_EQ(a.world.random().value(), expected.value());
  EXPECT_EQ(a.world.random().range(0, 1000), expected.range(0, 1000));
}

TEST(ScenarioRunner, AFrameLimitStopsARunThatPlaysTooLong) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Menu", kScene));
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  runner.limitFrames(100);
  // The frames add up over the steps: 50, then 30 for half a second at 60 frames a second, makes
  // 80, and 21 more would make 101. So the third line is the one that fails.
  EXPECT_FALSE(runner.runText("frames 50\nwait 0.5\nframes 21\n"));
  EXPECT_NE(runner.failure().find("scenario:3: the scenario plays more than 100 frames"), std::string::npos) << runner.failure();
  // Exactly 100 frames are still allowed, and the count starts again from 0 with this run.
  EXPECT_TRUE(runner.runText("frames 100\n")) << "the limit is per run";
}

// A line that matches no step, anywhere in the file, fails the run before
// its first step plays: nothing is stored, no frame runs.
TEST(ScenarioRunner, ABrokenLineAnywherePlaysNothing) {
  // One word too many, one too few, and a quote left open. Each has its broken line second, which
  // becomes the third once the `set` line is put in front.
  const char* broken[] = {"frames 1\ntap Canvas/Show now\n", "frames 1\nwait\n", "frames 1\nfly \"away\n"};
  for (const char* tail : broken) {
    testing_support::TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Menu", kScene));
    std::ostringstream out;
    platform::ScenarioRunner runner(t.world, out);
    // Taken after the scene has loaded, so frames that ran before the scenario do not count.
    const uint64_t framesBefore = t.world.time().frameCount();
    EXPECT_FALSE(runner.runText(std::string("set key Coins 5\n") + tail)) << tail;
    EXPECT_NE(runner.failure().find("scenario:3: "), std::string::npos) << runner.failure();
    // The `set` line is good and comes first, so the key would exist if lines were played as they
    // are read.
    EXPECT_FALSE(t.store().HasKey("Coins")) << tail;
    EXPECT_EQ(t.world.time().frameCount(), framesBefore) << tail;
    // "> " leads each step in the printout, so its absence shows that none was begun.
    EXPECT_EQ(out.str().find("> "), std::string::npos) << out.str();
    // The same runner accepts a well-formed script afterwards: an earlier failure does not stick.
    EXPECT_TRUE(runner.check("set key Coins 5\nframes 1\n")) << runner.failure();
  }
}

// A folder or a missing file is no scenario that passed.
TEST(ScenarioRunner, AFileThatIsNoScenarioFails) {
  testing_support::TestWorld t;
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  // On some platforms a folder opens as a stream and yields no text, and an empty script passes,
  // so a folder has to be refused by name. The macro is a string literal that the compiler joins
  // to the path after it.
  EXPECT_FALSE(runner.runFile(KX_CONTENT_DIR "/scenarios"));
  EXPECT_NE(runner.failure().find("a folder, not a scenario file"), std::string::npos) << runner.failure();
  EXPECT_FALSE(runner.runFile(KX_CONTENT_DIR "/scenarios/missing.txt"));
  EXPECT_NE(runner.failure().find("cannot open the scenario"), std::string::npos) << runner.failure();
  EXPECT_EQ(out.str().find("PASSED"), std::string::npos) << out.str();
}

// A bare name goes to the pictures folder (made when missing), so a
// scenario never writes over files where it happens to be started; a path
// with a folder is taken as it stands.
TEST(ScenarioRunner, ScreenshotsGoToThePicturesFolder) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Menu", kScene));
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  std::vector<std::string> written;
  // Stands in for the real writer: it notes the path and reports success without making a file. It
  // holds `written` by reference, so the vector must outlive the runs.
  runner.setScreenshot([&](const std::string& path, std::string*) {
    written.push_back(path);
    return true;
  });
  // Two levels that do not exist yet, so the runner has to make the parent as well as the folder
  // itself.
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "kx_pictures_test" / "new";
  // Clears what an earlier run may have left; the removal at the end is not reached when an ASSERT
  // fails on the way.
  std::filesystem::remove_all(folder.parent_path());
  runner.setPictureFolder(folder.string());
  // Lies beside the pictures folder and not in it, so a path wrongly moved into that folder would
  // differ.
  const std::string elsewhere = (folder.parent_path() / "race.png").string();
  // The second path is quoted because the temporary folder's name may hold spaces.
  ASSERT_TRUE(runner.runText("screenshot garage.png\nscreenshot \"" + elsewhere + "\"\n")) << out.str();
  // Must hold before the entries are indexed below.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], (folder / "garage.png").string());
  // The callback creates nothing, so the folder can only have been made by the runner.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(written[1], elsewhere);
  EXPECT_NE(out.str().find("screenshot written to " + (folder / "garage.png").string()), std::string::npos) << out.str();
  std::filesystem::remove_all(folder.parent_path());
}

// The README's list of steps is the runner's own table, so it cannot drift.
TEST(ScenarioRunner, TheReadmeListsTheStepsOfTheTable) {
  std::ifstream in(KX_CONTENT_DIR "/../README.md");
  ASSERT_TRUE(in) << "README.md beside content/";
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // The opening marker is just the start of its comment, so the rest of that comment may be
  // reworded. The closing marker takes in the code fence before it, which keeps the fence out of
  // the compared text.
  const std::string begin = "<!-- scenario steps:", end = "```\n<!-- end of scenario steps -->";
  // The first fence after the opening marker begins the list. If the marker is missing, the search
  // starts at npos and finds nothing either.
  const size_t from = readme.find("```\n", readme.find(begin));
  const size_t to = readme.find(end);
  // All three positions are checked before they are used: npos + 4 would wrap round to 3 and
  // quietly compare the wrong part of the file.
  ASSERT_NE(readme.find(begin), std::string::npos);
  ASSERT_NE(to, std::string::npos);
  ASSERT_NE(from, std::string::npos);
  // The 4 is the length of the fence with its line break. With the fence at 100 and the end at
  // 500, the list starts at 104 and is 396 characters long.
  EXPECT_EQ(readme.substr(from + 4, to - from - 4), platform::ScenarioRunner::stepsHelp())
      << "python3 scripts/readme_steps.py rewrites the README's list";
  // Names one known step, so two empty lists cannot pass as equal.
  EXPECT_NE(readme.find("expect played CLIP"), std::string::npos);
}

TEST(ScenarioRunner, PrintsEachStepAndWhatChangedOnScreen) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Menu", kScene));
  std::ostringstream out;
  platform::ScenarioRunner runner(t.world, out);
  ASSERT_TRUE(runner.runText("frames 1\ntap Canvas/Show\n"));
  const std::string s = out.str();
  // Texts on screen are printed indented below the step after which they were first seen, so the
  // label appears under the first step although nothing changed it.
  EXPECT_NE(s.find("> frames 1\n    Canvas/Label: \"hello\""), std::string::npos) << s;
  // The button that this tap reveals has no text, so just the step's own line is looked for.
  EXPECT_NE(s.find("> tap Canvas/Show"), std::string::npos) << s;
  EXPECT_NE(s.find("PASSED"), std::string::npos) << s;
}

}  // namespace
