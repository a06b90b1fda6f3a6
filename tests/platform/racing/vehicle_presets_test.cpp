// Handling presets: the shipped list, putting one preset on every car and
// back, and the clear errors for names and indices that do not exist (in
// content files at load, in the log naming the car at run time).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/racing/behavior_presets.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "vehicle_track.h"

using namespace vehicle_test;
using testing_support::TestWorld;

namespace {

// A content folder of its own on the real file system, removed afterwards.
class TempContent {
 public:
  // mkdtemp writes the unique name over the trailing XXXXXX in the string it is given, so the
  // pattern has to be a writable buffer and root_ is assigned after the call. A failure throws
  // here, before a test can write into an empty path.
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-presets-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root_ = pattern;
  }
  // Tests declare the folder before the TestWorld. Locals are destroyed in reverse order, so the
  // world is gone before the files it was pointed at.
  ~TempContent() { std::filesystem::remove_all(root_); }
  void write(const std::string& name, const std::string& text) const {
    // The name may contain a folder, as in "racing/settings.json", and an ofstream does not create
    // missing folders itself. The unnamed stream closes at the end of its statement, so the text
    // is on disk before anything reads it.
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

// Two cars 6 m apart whose own presets sit at opposite ends of the shipped list: A has comfort
// (index 0) and B has sport (index 3). A preset put on both is therefore a visible change for at
// least one of them, and a return to their own is visible too.
struct TwoCars : DriveTrack {
  TwoCars() {
    // Settling takes 0.1 s, which is five steps of 0.02 s: these tests ask which preset is active,
    // not how the cars drive.
    load(std::vector<CarSpec>{CarSpec{"A", 0, {{"behavior", "comfort"}}}, CarSpec{"B", 6, {{"behavior", "sport"}}}}, 0.1);
    // The listener is added after the load, so notifications raised while loading are not counted
    // and told starts at 0. It captures this, so the fixture must stay at one address while the
    // settings can call it.
    settings().behaviorChanged.add([this] { ++told; });
  }
  RacingSettings& settings() { return world.service<RacingSettings>(); }
  int told = 0;
};

// The order is part of the check, not just the names: the other tests select by index and rely on
// 0 being comfort, 2 drift and 3 sport.
TEST(VehicleBehaviorPresets, TheShippedListIsComfortBalancedDriftSportAndEveryCarNamesOne) {
  TestWorld t;
  ASSERT_TRUE(installRacingContent(t.world));
  const RacingSettings& s = t.world.service<RacingSettings>();
  std::vector<std::string> names;
  for (const BehaviorPreset& p : s.behaviors) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"comfort", "balanced", "drift", "sport"}));
  EXPECT_FALSE(s.overrideBehavior);
  for (const VehicleEntry& car : t.world.service<VehicleCatalogue>().cars) {
    const auto* c = car.playerCar->getComponent<VehicleController>();
    // findBehaviorPreset answers with an index, and a negative one means the name is not in the
    // list. Index 0 is a valid find, hence the comparison with 0 instead of a plain truth test.
    EXPECT_GE(findBehaviorPreset(s.behaviors, c->behavior.name), 0) << car.vehicleName;
  }
}

TEST(VehicleBehaviorPresets, SelectingOnePutsItOnEveryCarAndTellsUntilCleared) {
  TwoCars t;
  VehicleController& a = t.car("A");
  VehicleController& b = t.car("B");
  EXPECT_EQ(a.activeBehaviorIndex(), 0);
  EXPECT_EQ(b.activeBehaviorIndex(), 3);

  // Index 2 is drift, which neither car has as its own, so both must change for the checks below
  // to hold.
  ASSERT_TRUE(selectBehaviorPreset(t.world, 2));
  EXPECT_EQ(t.told, 1);
  EXPECT_TRUE(t.settings().overrideBehavior);
  EXPECT_EQ(t.settings().behaviorSelectedIndex, 2);
  EXPECT_EQ(a.activeBehaviorIndex(), 2);
  EXPECT_EQ(b.activeBehavior().name, "drift");
  // The name alone could match while the numbers were still the old ones, so one handling value is
  // compared with the list entry as well.
  EXPECT_FLOAT_EQ(b.activeBehavior().gripRear, t.settings().behaviors[2].gripRear);
  // A car arriving later drives with it too.
  GameObject& c = t.world.instantiate(*t.world.find("A"), Vec3(-6, 0.05f, 0), identityRotation());
  // The copy is made after the one notification went out, and the car it is copied from names
  // comfort (0). An answer of 2 therefore has to come from the override in the settings.
  EXPECT_EQ(c.getComponent<VehicleController>()->activeBehaviorIndex(), 2);

  // Clearing notifies once more, taking told from 1 to 2. Both cars go back to 0 and 3, which
  // works because the override leaves the preset named on the car alone.
  clearBehaviorOverride(t.world);
  EXPECT_EQ(t.told, 2);
  EXPECT_EQ(a.activeBehaviorIndex(), 0);
  EXPECT_EQ(b.activeBehaviorIndex(), 3);
  EXPECT_FALSE(t.log().contains("handling preset"));
}

class VehicleBadPresetIndex : public ::testing::TestWithParam<int> {};

// A refused index must leave no trace except the log line: no notification, no override flag, and
// both cars still on their own presets.
TEST_P(VehicleBadPresetIndex, IsRefusedNamingItAndTheCarsKeepTheirs) {
  TwoCars t;
  EXPECT_FALSE(selectBehaviorPreset(t.world, GetParam()));
  EXPECT_TRUE(t.log().contains("selectBehaviorPreset: there is no handling preset " + std::to_string(GetParam()) +
                               " (there are 4: comfort, balanced, drift, sport)"));
  EXPECT_EQ(t.told, 0);
  EXPECT_FALSE(t.settings().overrideBehavior);
  EXPECT_EQ(t.car("A").activeBehaviorIndex(), 0);
  EXPECT_EQ(t.car("B").activeBehaviorIndex(), 3);
}

// With four presets the valid indices are 0 to 3. The values are the one just below, the first one
// past the end, and one far outside.
INSTANTIATE_TEST_SUITE_P(Indices, VehicleBadPresetIndex, ::testing::Values(-1, 4, 1000));

TEST(VehicleBehaviorPresets, ASelectionGoneBadIsLoggedNamingTheCarWhichKeepsItsOwn) {
  TwoCars t;
  RacingSettings& s = t.settings();
  // Both fields are written before the notification, so whoever reacts to it sees the override and
  // the bad index together.
  s.overrideBehavior = true;
  s.behaviorSelectedIndex = 9;  // set by hand, not through selectBehaviorPreset
  s.notifyBehaviorChanged(t.log());
  // 9 is past the four presets, so the car falls back to its own, comfort at index 0, instead of
  // reading outside the list.
  EXPECT_EQ(t.car("A").activeBehaviorIndex(), 0);
  EXPECT_TRUE(t.log().contains("VehicleController on 'A': the selected handling preset 9 does not exist (there are 4); it keeps its own"));
}

// The name is changed after loading, which bypasses the check made on content. The lookup then has
// to fall back at run time, and the fallback must be a usable preset, not just a name.
TEST(VehicleBehaviorPresets, ACarNamingNoPresetIsLoggedAndDrivesBalanced) {
  DriveTrack t;
  t.load(CarSpec{});
  VehicleController& c = t.car();
  c.behavior.name = "rocket";  // content cannot say this; code can
  EXPECT_EQ(c.activeBehavior().name, "balanced");
  EXPECT_TRUE(t.log().contains("VehicleController on 'Car': there is no handling preset named 'rocket' (the presets are: comfort, "
                               "balanced, drift, sport); it drives with 'balanced'"));
  // timeTo returns -1 when the speed is not reached, so a positive result means the car got to 50
  // km/h within 10 s on the fallback.
  EXPECT_GT(t.timeTo(c, 50, 10), 0);
}

// Content that names what is not there ----------------------------------------------------

TEST(VehicleBehaviorPresets, ASceneCarNamingNoPresetFailsTheLoadNamingFileObjectAndField) {
  DriveTrack t;
  // The spec's "rocket" replaces the default "balanced" inside carObject. The scene is named
  // "Track" here, and the error reports it as Track.json.
  EXPECT_FALSE(t.loadSceneText("Track", Json{{"objects", {carObject(CarSpec{"Car", 0, {{"behavior", "rocket"}}})}}}.dump()));
  EXPECT_TRUE(t.log().contains("Track.json: object 'Car', component 'VehicleController', field 'behavior': there is no handling "
                               "preset named 'rocket' (the presets are: comfort, balanced, drift, sport)"));
}

// The settings file's list replaces the shipped one instead of extending it. "sport" is a valid
// name in the shipped content, yet it is refused here because this folder's file defines gravel
// and tarmac alone.
TEST(VehicleBehaviorPresets, ACarTemplateIsCheckedAgainstThePresetsOfTheSettingsFile) {
  TempContent dir;
  dir.write("racing/settings.json", R"({"behaviors": [{"name": "gravel"}, {"name": "tarmac"}]})");
  dir.write("cars/rally.json", R"({"object": {"name": "Rally", "components": [{"type": "VehicleController", "behavior": "gravel"}]}})");
  dir.write("cars/kart.json", R"({"object": {"name": "Kart", "components": [{"type": "VehicleController", "behavior": "sport"}]}})");
  TestWorld t;
  // The order matters: the root decides which settings file is read, and the settings must be
  // installed before a template is fetched because its preset name is checked against them.
  t.world.templates().setRoot(dir.root());
  ASSERT_TRUE(installRacingSettings(t.world));
  EXPECT_EQ(t.world.templates().get("cars/rally").getComponent<VehicleController>()->behavior.name, "gravel");
  try {
    t.world.templates().get("cars/kart");
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("cars/kart.json: object 'Kart', component 'VehicleController', field 'behavior'"), std::string::npos) << what;
    EXPECT_NE(what.find("no handling preset named 'sport' (the presets are: gravel, tarmac)"), std::string::npos) << what;
  }
}

// One broken settings file. The label becomes part of the test's name, so it must be letters and
// digits without spaces, and says holds pieces of text that must all appear in the error.
struct BrokenPresets {
  const char* label;
  const char* json;
  std::vector<std::string> says;
};

class VehicleBrokenPresets : public ::testing::TestWithParam<BrokenPresets> {};

TEST_P(VehicleBrokenPresets, FailNamingThePresetAndFieldAndKeepTheInstalledOnes) {
  TempContent dir;
  dir.write("racing/settings.json", GetParam().json);
  // A valid list with one preset, "only", stored under another name. It can be installed first and
  // is easy to tell from the shipped four, so the end of the test shows which list survived.
  dir.write("racing/good.json", R"({"behaviors": [{"name": "only"}], "behaviorSelectedIndex": 0})");
  TestWorld t;
  t.world.templates().setRoot(dir.root());
  ASSERT_TRUE(installRacingSettings(t.world, "racing/good"));
  try {
    // The same file is tried in two ways: readRacingSettings throws the ContentError whose text is
    // checked, while installRacingSettings below reports the failure as false.
    readRacingSettings(t.world);
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("racing/settings.json"), std::string::npos) << what;
    for (const std::string& part : GetParam().says) EXPECT_NE(what.find(part), std::string::npos) << what;
  }
  EXPECT_FALSE(installRacingSettings(t.world));
  const RacingSettings& kept = t.world.service<RacingSettings>();
  // Still one preset called "only" means the failed install replaced nothing, not even partly. The
  // size is asserted first because the next line indexes the list.
  ASSERT_EQ(kept.behaviors.size(), 1u);
  EXPECT_EQ(kept.behaviors[0].name, "only");
}

// Cases without a "behaviors" entry are checked against the default four, so index 4 is the first
// one too many there. With a list of one preset, index 1 already is.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleBrokenPresets,
    ::testing::Values(
        BrokenPresets{"IndexPastTheList", R"({"behaviorSelectedIndex": 4})",
                      {"field 'behaviorSelectedIndex'", "there is no handling preset 4 (the presets are 0 to 3: comfort, balanced, drift, sport)"}},
        BrokenPresets{"NegativeIndex", R"({"behaviorSelectedIndex": -1})", {"field 'behaviorSelectedIndex'", "no handling preset -1"}},
        BrokenPresets{"IndexPastAShortList", R"({"behaviors": [{"name": "one"}], "behaviorSelectedIndex": 1})",
                      {"no handling preset 1 (the presets are 0 to 0: one)"}},
        BrokenPresets{"NoPresets", R"({"behaviors": []})", {"field 'behaviors'", "needs at least one handling preset"}},
        BrokenPresets{"SameNameTwice", R"({"behaviors": [{"name": "a"}, {"name": "a"}], "behaviorSelectedIndex": 0})",
                      {"object 'behaviors[1] \"a\"', field 'name'", "another preset is already called 'a'"}},
        BrokenPresets{"NoName", R"({"behaviors": [{"name": ""}], "behaviorSelectedIndex": 0})", {"field 'name'", "a preset needs a name"}},
        BrokenPresets{"NoGrip", R"({"behaviors": [{"name": "ice", "gripRear": 0}], "behaviorSelectedIndex": 0})",
                      {"field 'behaviors.gripRear'", "the number 0 is out of range (must be above 0 and at most 5)"}},
        BrokenPresets{"MoreLockAtSpeed", R"({"behaviors": [{"name": "x", "steerAngle": 20, "highSpeedSteerAngle": 30}], "behaviorSelectedIndex": 0})",
                      {"field 'highSpeedSteerAngle'", "30 is out of range (from 0 to the steerAngle 20)"}},
        BrokenPresets{"AssistAsText", R"({"behaviors": [{"name": "x", "linearAssist": "lots"}]})", {"field 'behaviors.linearAssist'", "expected a number"}},
        BrokenPresets{"UnknownField", R"({"behaviors": [{"name": "x", "grip": 1}]})", {"field 'behaviors.grip'", "unknown field"}}),
    [](const auto& p) { return std::string(p.param.label); });

// Listeners belong to whoever registered them, so reloading the file must replace the values
// without dropping the callbacks.
TEST(VehicleBehaviorPresets, ReloadedSettingsKeepTheirListenersAndTheCarsFollow) {
  TwoCars t;
  ASSERT_TRUE(selectBehaviorPreset(t.world, 2));
  ASSERT_EQ(t.car("A").activeBehaviorIndex(), 2);
  // The shipped file has no override: after it, each car drives with its own again.
  ASSERT_TRUE(installRacingSettings(t.world));
  // One notification came from the selection and one from the reload. A count of 1 would mean the
  // listener was lost or the reload told nobody.
  EXPECT_EQ(t.told, 2);
  EXPECT_EQ(t.car("A").activeBehaviorIndex(), 0);
  EXPECT_EQ(t.car("B").activeBehaviorIndex(), 3);
}

}  // namespace
