// The garage's companions: the car strip, the caption, the stat bars, the
// map marks, the controls that reach the shown car and the level texts.

#include <limits>
#include <string>
#include <vector>

#include "garage/MapChoiceMarks.h"
#include "garage_scene.h"
#include "profile/KX_API.h"
#include "platform/store/profile_store.h"

namespace garage_test {
namespace {

// Car strip ------------------------------------------------------------------------

TEST_F(GarageTest, StripStartsWithTheBoughtTicksOfTheProfile) {
  store().SetInt(game::ownedKey("Muscle"), 0);  // presence is what counts
  openGarage();
  // The strip sets its ticks when it starts, which takes a frame after the scene has opened.
  tw.frames(1);
  EXPECT_TRUE(active("Canvas/Strip/Tick0"));
  EXPECT_FALSE(active("Canvas/Strip/Tick1"));
  EXPECT_TRUE(active("Canvas/Strip/Tick2"));
  // The Van is free by its flag but has not been shown yet, so it has no ownership entry and no
  // tick. Car 0 has its tick because opening the garage showed it.
  EXPECT_FALSE(active("Canvas/Strip/Tick3"));
}

struct StripCase {
  int cnt;                // 1-based button
  // Also tells whether a voice clip is expected: in these cases a car has both an icon and a
  // spoken name, or neither.
  bool iconShown;
  std::string sprite;
  std::string voice;      // empty: nothing spoken
  // On the last car the note takes the place of the arrows.
  bool lastCar;
};

class StripTest : public GarageTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, NumberedButtonShowsTheCarWithItsExtras) {
  const StripCase& c = GetParam();
  openGarage();
  tw.frames(1);
  // Start from a car with a spoken name, so clearing it is seen too.
  strip().SelectCar(2);
  auto& listener = tw.world.service<platform::AudioListener>();
  // Selecting the Roadster above has already played its clip, so the record is emptied to count
  // only what the tested button plays.
  listener.clearPlayed();

  EXPECT_TRUE(call(strip(), "SelectCar", c.cnt));
  // Buttons count from 1 and the catalogue from 0, so button 2 stands for car 1, the Roadster.
  const int index = c.cnt - 1;
  EXPECT_EQ(garage().carIndex, index);
  EXPECT_EQ(shownIdentity(), kCars[static_cast<size_t>(index)].identity);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(active("Canvas/Strip/Outline" + std::to_string(i)), i == index) << i;

  EXPECT_EQ(active("Canvas/Strip/Icon"), c.iconShown);
  auto& voice = get<platform::AudioSource>("Canvas/Strip/Voice");
  if (c.iconShown) {
    EXPECT_EQ(get<platform::Image>("Canvas/Strip/Icon").sprite.name, c.sprite);
    EXPECT_EQ(voice.clip().name, c.voice);
    EXPECT_TRUE(voice.isPlaying());
    // For button 2 the Roadster is already on show, so this also requires that pressing the button
    // of the current car speaks its name again.
    EXPECT_EQ(listener.timesPlayed(c.voice), 1);
  } else {
    // The Roadster's clip was started earlier, so a car without a spoken name has to stop it as
    // well as start nothing new.
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(listener.played().empty());
  }
  EXPECT_EQ(active("Canvas/Strip/LastCarNote"), c.lastCar);
  EXPECT_EQ(active("Canvas/Strip/Arrows"), !c.lastCar);
  // Browsing by the strip stores nothing.
  EXPECT_FALSE(store().HasKey(game::kSelectedPlayerCarIndex));
}

INSTANTIATE_TEST_SUITE_P(Buttons, StripTest,
                         ::testing::Values(StripCase{1, false, "", "", false},
                                           StripCase{2, true, "icons/roadster", "say_roadster", false},
                                           StripCase{3, false, "", "", false},
                                           StripCase{4, true, "icons/van", "say_van", true}));

TEST_F(GarageTest, StripIgnoresAButtonBeyondTheCatalogue) {
  openGarage();
  // With four cars the valid buttons are 1 to 4. Button 9 lies above that range, and button 0
  // would become index -1, so both must leave the garage on the car it had.
  strip().SelectCar(9);
  strip().SelectCar(0);
  EXPECT_EQ(garage().carIndex, 0);
  EXPECT_EQ(shownIdentity(), "Hatch");
  EXPECT_TRUE(tw.log().contains("no car 9"));
}

TEST_F(GarageTest, NextPrevBringsTheStripInLineWithTheArrows) {
  openGarage();
  // The garage moves first and the strip follows: NextPrev takes the car from the garage's index,
  // so calling it before the arrow would mark the old car.
  garage().NegativeCarIndex();  // wraps to the last car
  EXPECT_TRUE(call(strip(), "NextPrev"));
  EXPECT_TRUE(active("Canvas/Strip/Outline3"));
  EXPECT_FALSE(active("Canvas/Strip/Outline0"));
  EXPECT_TRUE(active("Canvas/Strip/LastCarNote"));
  EXPECT_FALSE(active("Canvas/Strip/Arrows"));
  EXPECT_EQ(get<platform::Image>("Canvas/Strip/Icon").sprite.name, "icons/van");

  // From the last car this wraps to car 0, so the outline, the note, the arrows and the icon must
  // all change back.
  garage().PositiveCarIndex();
  strip().NextPrev();
  EXPECT_TRUE(active("Canvas/Strip/Outline0"));
  EXPECT_FALSE(active("Canvas/Strip/LastCarNote"));
  EXPECT_TRUE(active("Canvas/Strip/Arrows"));
  EXPECT_FALSE(active("Canvas/Strip/Icon"));
}

struct RateCase {
  platform::RuntimePlatform platform;
  std::string address;
};

TEST_F(GarageTest, RatingLinkDependsOnThePlatform) {
  openGarage();
  // Linux stands for a platform with no link of its own and gets the same address as the iPhone.
  const RateCase cases[] = {{platform::RuntimePlatform::Android, "https://play.example/kx-racing"},
                            {platform::RuntimePlatform::IPhone, "https://apps.example/kx-racing"},
                            {platform::RuntimePlatform::Linux, "https://apps.example/kx-racing"}};
  auto& app = tw.world.service<platform::Application>();
  for (const RateCase& c : cases) {
    SCOPED_TRACE(platform::toString(c.platform));
    app.setPlatform(c.platform);
    EXPECT_TRUE(call(strip(), "WriteCar"));
    // back() on an empty list is undefined, so the test stops here if no link was opened.
    ASSERT_FALSE(app.openedUrls().empty());
    EXPECT_EQ(app.openedUrls().back(), c.address);
  }
}

// Map marks ------------------------------------------------------------------------------

struct MarkCase {
  const char* name;
  const char* stored;       // null: nothing stored
  const char* preselected;  // the garage's defaultScene
  // Whether each mark is visible once the panel has opened. Both are off when there is no map or
  // the map has no mark.
  bool city, highway;
};

// A stored choice wins over defaultScene, and an empty stored string counts as no choice. With
// "HighwayMap" stored and "CityMap" preselected, only the highway mark is lit.
TEST_F(GarageTest, MapMarksShowTheMapStartWouldLoad) {
  const std::vector<MarkCase> cases = {
      {"nothing chosen or preselected", nullptr, "", false, false},
      {"the preselected map", nullptr, "CityMap", true, false},
      {"the player's choice over the preselection", "HighwayMap", "CityMap", false, true},
      {"an empty choice is none", "", "HighwayMap", false, true},
      {"a map without a mark", "Desert", "CityMap", false, false},
  };
  // The loop variable must stay a reference: the first case is recognised below by its address,
  // and a copy would never match.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    visitWithStoredMap(c.stored, &c == &cases.front());
    // The marks are worked out when the panel opens, so the preselected map has to be set before
    // EnableMenu.
    garage().defaultScene = c.preselected;
    garage().EnableMenu(&object("Canvas/Scenes"));  // the panel opens
    EXPECT_EQ(active("Canvas/Scenes/CityMark"), c.city);
    EXPECT_EQ(active("Canvas/Scenes/HighwayMark"), c.highway);
  }
}

TEST_F(GarageTest, MapMarksFollowAPickWhileThePanelIsOpen) {
  openGarage();
  garage().EnableMenu(&object("Canvas/Scenes"));
  auto& marks = get<game::MapChoiceMarks>("Canvas/Scenes");
  // As a map button does it: select, then refresh the marks.
  for (const char* map : {"HighwayMap", "CityMap", "HighwayMap"}) {
    SCOPED_TRACE(map);
    // SelectScene stores the pick and Refresh reads it back, so the reverse order would show the
    // previous map's mark. Returning to the first map at the end checks that a mark can be cleared
    // and lit again.
    EXPECT_TRUE(call(garage(), "SelectScene", map));
    EXPECT_TRUE(call(marks, "Refresh"));
    EXPECT_EQ(active("Canvas/Scenes/CityMark"), std::string(map) == "CityMap");
    EXPECT_EQ(active("Canvas/Scenes/HighwayMark"), std::string(map) == "HighwayMap");
  }
}

// Controls that reach the shown car ----------------------------------------------------

TEST_F(GarageTest, ButtonsReachTheShownCarThroughTheController) {
  openGarage();
  // displayCar also reaches cars that are not on show, so the counts of the others can be read.
  // Car 3 has not been shown here and is built by the call, with its count at 0.
  auto pings = [&](int index) { return garage().displayCar(static_cast<size_t>(index))->getComponent<ShownCarProbe>()->pings; };
  garage().PositiveCarIndex();
  EXPECT_TRUE(call(garage(), "SendToShownCar", "Ping"));
  // Strip button 3 is car 2, so the next two pings must land there and leave car 1 at its single
  // ping.
  strip().SelectCar(3);
  EXPECT_TRUE(call(garage(), "SendToShownCar", "Ping"));
  EXPECT_TRUE(call(garage(), "SendToShownCar", "Ping"));
  EXPECT_EQ(pings(0), 0);
  EXPECT_EQ(pings(1), 1);
  EXPECT_EQ(pings(2), 2);
  EXPECT_EQ(pings(3), 0);

  // A message the car has no handler for must be reported in the log with the car's name and the
  // message, rather than pass unnoticed.
  garage().SendToShownCar("Honk");
  EXPECT_TRUE(tw.log().contains("'Muscle' has no 'Honk'"));
}

// Caption ------------------------------------------------------------------------------

TEST_F(GarageTest, CaptionShowsNameAndStarsATenthOfASecondLater) {
  openGarage();
  // Longer than the caption's delay of a tenth of a second, so the first car's caption has settled
  // before the next change.
  tw.seconds(0.2);
  EXPECT_EQ(text("Canvas/Caption/Name"), "Hatch");

  strip().SelectCar(3);  // Muscle, three stars
  // Half the delay has passed, so the old name must still be there.
  tw.seconds(0.05);
  EXPECT_EQ(text("Canvas/Caption/Name"), "Hatch");
  // 0.05 + 0.07 makes 0.12 seconds since the selection, just past the delay.
  tw.seconds(0.07);
  EXPECT_EQ(text("Canvas/Caption/Name"), "Muscle");
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(active("Canvas/Caption/F" + std::to_string(k)));
    EXPECT_FALSE(active("Canvas/Caption/O" + std::to_string(k)));
  }

  // The caption shows a display name that differs from the identity: this car is "Roadster" to the
  // store and the catalogue, and "Roadster GT" here.
  strip().SelectCar(2);  // Roadster GT, two stars
  tw.seconds(0.12);
  EXPECT_EQ(text("Canvas/Caption/Name"), "Roadster GT");
  // Two stars fill positions 0 and 1 and leave 2 open. In each position exactly one of the two
  // images is active, and the particles play only on the filled ones.
  const bool filled[] = {true, true, false};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string n = std::to_string(k);
    EXPECT_EQ(active("Canvas/Caption/F" + n), filled[k]);
    EXPECT_EQ(active("Canvas/Caption/O" + n), !filled[k]);
    EXPECT_EQ(get<platform::ParticleSystem>("Canvas/Caption/L" + n).isPlaying(), filled[k]);
  }
}

// Stat bars ----------------------------------------------------------------------------

struct BarCase {
  float share;
  float bar;
};

// The share is limited to 0 to 1 and then mapped to 0.1 + 0.9 * share, so a half gives 0.55 and an
// empty bar still shows a tenth. NaN compares false with everything and could slip through a plain
// clamp, so it has its own case and must give 0.1.
TEST(StatsBar, ShareMapsOntoTheBar) {
  const BarCase cases[] = {{0, 0.1f},   {-3, 0.1f}, {0.5f, 0.55f},
                           {1, 1.0f},   {2.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.1f}};
  for (const BarCase& c : cases) EXPECT_FLOAT_EQ(game::StatsShower::barValue(c.share), c.bar) << c.share;
}

TEST_F(GarageTest, StatBarsShowTheShownCar) {
  openGarage();
  tw.frames(1);  // the bars fill when they start
  // Every template: engine 500/1000, brake 3000/6000, handling 0.25/0.5, speed 200/400.
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/CurrentEngine"), 0.55f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/MaxEngine"), 1.0f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/CurrentBrake"), 0.55f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/MaxBrake"), 1.0f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/Rul"), 0.55f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/RulMax"), 1.0f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/CurrentSpeed"), 0.55f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/MaxSpeed"), 1.0f);

  // Another car with other figures.
  garage().PositiveCarIndex();
  // The figures are changed on the instance after it was shown, so UpdateStats has to read them
  // from the car again for the bars to follow.
  auto* stats = shownInstance()->getComponent<platform::PlayerVehicle>();
  stats->currentEngineTorque = 0;
  stats->maxBrakeTorque = 9000;
  // A negative strength must stop at the bottom of the bar, 0.1, and not go below it.
  stats->currentHandlingStrength = -1;
  stats->currentSpeed = 100;
  EXPECT_TRUE(call(get<game::StatsShower>("Canvas/Stats"), "UpdateStats"));
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/CurrentEngine"), 0.1f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/MaxBrake"), 1.0f);
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/Rul"), 0.1f);
  // 100 of 400 is a share of 0.25, and 0.1 + 0.9 * 0.25 = 0.325.
  EXPECT_FLOAT_EQ(bar("Canvas/Stats/CurrentSpeed"), 0.325f);
}

// Level texts ----------------------------------------------------------------------------

struct LevelCase {
  const char* label;
  int speed, handling, brake;  // -1: not stored
  int siren, attached;         // -1: not stored
  std::string speedText, handlingText, brakeText;
  // In these cases either the price or the on/off control is visible, never both.
  bool priceShown;
  bool onOffShown;
  // "?" is the text from the scene, so expecting it means the label was left untouched.
  std::string onOff;
};

class LevelTest : public GarageTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, LevelTextsAndSirenLabel) {
  const LevelCase& c = GetParam();
  // The car object's name is the identity.
  ASSERT_TRUE(tw.loadSceneText("Levels", R"({ "objects": [ { "name": "Roadster",
      "components": [ { "type": "UpdateLevels", "SpeedLevel": "Roadster/Speed", "HandleLevel": "Roadster/Handle",
                        "BrakeLevel": "Roadster/Brake", "SirenPrice": "Roadster/SirenPrice", "SirenOnOff": "Roadster/SirenOnOff" } ],
      "children": [ { "name": "Speed", "components": [ { "type": "Text", "text": "?" } ] },
                    { "name": "Handle", "components": [ { "type": "Text", "text": "?" } ] },
                    { "name": "Brake", "components": [ { "type": "Text", "text": "?" } ] },
                    { "name": "SirenPrice", "active": false },
                    { "name": "SirenOnOff", "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "?" } ] } ] } ] } ] })"));
  // A level of -1 leaves the key out of the store, which is a different case from a stored 0: both
  // must read as "0" in the texts.
  auto setIf = [&](const std::string& key, int v) {
    if (v >= 0) store().SetInt(key, v);
  };
  setIf(game::speedLevelKey("Roadster"), c.speed);
  setIf(game::handlingLevelKey("Roadster"), c.handling);
  setIf(game::brakeLevelKey("Roadster"), c.brake);
  setIf(game::sirenKey("Roadster"), c.siren);
  setIf(game::sirenAttachedKey("Roadster"), c.attached);

  // The levels are stored before this call because the texts are filled from the store at the
  // moment it runs.
  EXPECT_TRUE(call(get<game::UpdateLevels>("Roadster"), "updatestats"));
  EXPECT_EQ(text("Roadster/Speed"), c.speedText);
  EXPECT_EQ(text("Roadster/Handle"), c.handlingText);
  EXPECT_EQ(text("Roadster/Brake"), c.brakeText);
  EXPECT_EQ(active("Roadster/SirenPrice"), c.priceShown);
  EXPECT_EQ(active("Roadster/SirenOnOff"), c.onOffShown);
  EXPECT_EQ(text("Roadster/SirenOnOff/Label"), c.onOff);
}

// A siren value of exactly 1 hides the price and shows the on/off control. Its label then reads ON
// if the attached key holds 1 and OFF if that key is missing. A siren value of 2 counts as no
// siren, even with the attached key set.
INSTANTIATE_TEST_SUITE_P(
    Profiles, LevelTest,
    ::testing::Values(LevelCase{"NeverUpgraded", -1, -1, -1, -1, -1, "0", "0", "0", true, false, "?"},
                      LevelCase{"Upgraded", 5, 2, 1, -1, -1, "5", "2", "1", true, false, "?"},
                      LevelCase{"SirenOn", 0, 0, 0, 1, 1, "0", "0", "0", false, true, "ON"},
                      LevelCase{"SirenOff", 0, 0, 0, 1, -1, "0", "0", "0", false, true, "OFF"},
                      LevelCase{"SirenNotExactlyOne", 0, 0, 0, 2, 1, "0", "0", "0", true, false, "?"}),
    [](const auto& p) { return std::string(p.param.label); });

// The car starts inactive, so its first refresh comes from being shown. This scene sets no
// handling or brake text, so the refresh also has to manage without them.
TEST_F(GarageTest, LevelTextsRefreshEachTimeTheCarIsShown) {
  ASSERT_TRUE(tw.loadSceneText("Levels", R"({ "objects": [ { "name": "Roadster", "active": false,
      "components": [ { "type": "UpdateLevels", "SpeedLevel": "Roadster/Speed", "SirenPrice": "Roadster/SirenPrice",
                        "SirenOnOff": "Roadster/SirenOnOff" } ],
      "children": [ { "name": "Speed", "components": [ { "type": "Text", "text": "?" } ] },
                    { "name": "SirenPrice" },
                    { "name": "SirenOnOff", "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "?" } ] } ] } ] } ] })"));
  platform::GameObject& car = object("Roadster");
  car.SetActive(true);
  // No speed level is stored, so the "0" shows that being shown replaced the scene's "?".
  EXPECT_EQ(text("Roadster/Speed"), "0");
  EXPECT_FALSE(active("Roadster/SirenOnOff"));

  // Upgraded and given a siren while off show: it all shows when it is back.
  car.SetActive(false);
  store().SetInt(game::speedLevelKey("Roadster"), 4);
  store().SetInt(game::sirenKey("Roadster"), 1);
  car.SetActive(true);
  EXPECT_EQ(text("Roadster/Speed"), "4");
  EXPECT_FALSE(active("Roadster/SirenPrice"));
  EXPECT_TRUE(active("Roadster/SirenOnOff"));
  // The siren was stored without the attached key, so the car has one but it is switched off.
  EXPECT_EQ(text("Roadster/SirenOnOff/Label"), "OFF");
}

}  // namespace
}  // namespace garage_test
