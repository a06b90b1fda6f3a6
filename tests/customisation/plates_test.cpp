// Licence plates and flags: how a number fills each format's texts, the
// panel's choices on the shown car, and the start-up reset of a race car.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "customisation/StatsSetter.h"
#include "customisation/Tuning.h"
#include "customisation/plate_layout.h"
#include "platform/core/log.h"
#include "platform/engine/content.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "profile/keys.h"
#include "tuning_car.h"

namespace {

using namespace tuning_test;
using game::PlateTexts;
using game::plateLayout;

// Formats 0 to 3 cut the number into pieces, while 4 and 5 put the whole number, with separators
// added, into the first text. Format 0 takes a region of two or three digits: в123ак199 splits as
// 1, 3, 2 and 3 characters.
TEST(PlateLayout, EveryFormatSplitsItsNumberIntoTheFourTexts) {
  using O = std::optional<std::string>;
  struct Case {
    int format;
    const char* number;
    // No value means the format leaves that text alone; an empty string means it is written blank,
    // as the region is in formats 2 and 3.
    O first, nums, second, region;
  } cases[] = {
      {0, "м777мм77", "м", "777", "мм", "77"},
      {0, "в123ак199", "в", "123", "ак", "199"},
      {0, "A123BC77", "A", "123", "BC", "77"},
      {1, "00A123NN", "00", "A", "123", "NN"},
      {2, "222ZZZ20", "222", "ZZZ", "20", ""},
      {3, "5555SS05", "5555", "SS", "05", ""},
      {4, "77LL555", "77 LL 555", std::nullopt, std::nullopt, std::nullopt},
      {5, "09BR777", "09-BR-777", std::nullopt, std::nullopt, std::nullopt},
      {5, "09ЖЯ777", "09-ЖЯ-777", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto t = plateLayout(c.format, c.number);
    // Stops here when there is no layout, since the lines below dereference it.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->firstLetter, c.first);
    EXPECT_EQ(t->nums, c.nums);
    EXPECT_EQ(t->secondThirdLetter, c.second);
    EXPECT_EQ(t->region, c.region);
  }
}

// Format 0 takes 8 or 9 characters, so 7 and 10 are tried; formats 1 to 3 take 8, and 4 and 5 take
// 7. Formats 6 and -1 get a number that would fit format 0, so only the format can be the reason
// for refusal.
TEST(PlateLayout, ANumberOfTheWrongLengthWritesNothing) {
  struct Case {
    int format;
    const char* number;
  } cases[] = {{0, "м777мм7"},   {0, "м777мм7777"}, {1, "00A123NNX"}, {2, "222ZZZ209"}, {3, "5555SS0"},
               {4, "77LL5555"},  {5, "09BR77"},     {0, ""},          {6, "м777мм77"}, {-1, "м777мм77"},
               {4, "мм77ммм"},   {2, "мммммммм"}};
  // (The last two fit: Cyrillic letters count once each.)
  for (size_t i = 0; i + 2 < std::size(cases); ++i) EXPECT_FALSE(plateLayout(cases[i].format, cases[i].number)) << cases[i].number;
  // This is 7 characters in 12 bytes, and the next is 8 characters in 16 bytes; a length counted
  // in bytes would refuse both.
  EXPECT_TRUE(plateLayout(4, "мм77ммм"));
  EXPECT_TRUE(plateLayout(2, "мммммммм"));
}

// The panel in the garage scene, on the tuning car.
struct Plates : ::testing::Test {
  TuningCar t;
  // Null until open() has loaded the scene; the object belongs to the test's world.
  game::Tuning* panel = nullptr;

  // Every tick starts inactive, so a tick that a test finds shown was switched on by the panel.
  // The paths in the tick lists must match the names of the children made here.
  Json panelObject() {
    Json ticks = Json::array(), flagTicks = Json::array(), children = Json::array();
    for (int i = 0; i < 6; ++i) {
      children.push_back({{"name", "T" + std::to_string(i)}, {"active", false}});
      ticks.push_back("Panel/T" + std::to_string(i));
    }
    // Three flag ticks for two pictures: F0 and F1 go with the pictures, and the last one stands
    // for no flag.
    for (int i = 0; i < 3; ++i) {
      children.push_back({{"name", "F" + std::to_string(i)}, {"active", false}});
      flagTicks.push_back("Panel/F" + std::to_string(i));
    }
    // The dash lets a test tell a sample the panel has written from one it has not touched. The
    // extra pair of braces makes the components a list holding one object.
    children.push_back({{"name", "Sample"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}});
    children.push_back({{"name", "Number"}, {"components", {{{"type", "InputField"}}}}});
    children.push_back({{"name", "Material"}, {"components", {{{"type", "SharedMaterial"}}}}});
    return {{"name", "Panel"},
            {"components", {{{"type", "Tuning"}, {"ZPTsm", "Registry"}, {"Ticks", ticks}, {"FlagsTick", flagTicks},
                             {"TextHolder", "Panel/Sample"}, {"FlagsImg", {"flags/a", "flags/b"}}, {"Flag", "Panel/Material"}}}},
            {"children", children}};
  }
  // The car reads its stored plate and flag during this load, so a test that wants them stored
  // must write them before calling it.
  void open(const std::string& scene = "MainMenu") {
    ASSERT_TRUE(t.load(scene, Json::array({panelObject()})));
    panel = t.world.find("Panel")->getComponent<game::Tuning>();
  }
  // The `true` makes find return inactive objects too, so the texts of a hidden plate can be read.
  std::string plate(const std::string& display, const char* field) {
    return t.world.find("Car/Plates/" + display + "/" + field, true)->getComponent<platform::TextMesh>()->text;
  }
  // Takes the parents into account: an active object under a hidden one counts as not shown.
  bool shown(const std::string& path) { return t.world.find(path, true)->activeInHierarchy(); }
  std::string sample() { return t.world.find("Panel/Sample")->getComponent<platform::Text>()->text; }
  // Follows the player's path: the typed text is put in the input field, and ok() gets the object
  // that holds it.
  void confirm(const std::string& typed) {
    t.world.find("Panel/Number")->getComponent<platform::InputField>()->text = typed;
    panel->ok(t.world.find("Panel/Number"));
  }
};

// The default number reads к001ор77 over the four texts. It differs from the sample м777мм77, so a
// mix-up of the two would show.
TEST_F(Plates, NothingStoredShowsTheDefaultPlateInTheFirstFormatAndNoFlag) {
  open();
  t.seconds(0.6);  // the panel's first look
  EXPECT_EQ(plate("F0Front", "FirstLetter"), "к");
  EXPECT_EQ(plate("F0Rear", "Nums"), "001");
  EXPECT_EQ(plate("F0Rear", "SecondThirdLetter"), "ор");
  EXPECT_EQ(plate("F0Front", "Region"), "77");
  EXPECT_TRUE(shown("Panel/T0"));
  EXPECT_EQ(sample(), "м777мм77");
  EXPECT_FALSE(shown("Car/Flag"));
  EXPECT_TRUE(shown("Panel/F2"));  // the last flag tick marks "no flag"
  EXPECT_FALSE(shown("Panel/F0"));
}

TEST_F(Plates, AConfirmedNumberShowsOnBothPlatesOfTheChosenFormat) {
  open();
  panel->SetPlateType(4);
  EXPECT_EQ(sample(), "77 LL 555");
  EXPECT_TRUE(shown("Panel/T4"));
  EXPECT_FALSE(shown("Panel/T0"));
  EXPECT_TRUE(shown("Car/Plates/F4Front"));
  EXPECT_FALSE(shown("Car/Plates/F0Rear"));
  // Taken before the number is confirmed, so the later comparison holds whatever text the plate
  // started with.
  const std::string nums = plate("F4Front", "Nums");
  confirm("77LL555");
  // The store keeps the number as typed; the spaces belong to the format and are added only on the
  // plate.
  EXPECT_EQ(t.store().GetString(game::plateNumKey("Car")), "77LL555");
  EXPECT_EQ(t.world.find("Panel/Number")->getComponent<platform::InputField>()->text, "");
  EXPECT_EQ(plate("F4Front", "FirstLetter"), "77 LL 555");
  EXPECT_EQ(plate("F4Rear", "FirstLetter"), "77 LL 555");
  EXPECT_EQ(plate("F4Front", "Nums"), nums);  // formats 4 and 5 leave the other texts
  // The car's own component must point at the plate of the chosen format, not at that of the
  // format before.
  auto* extra = t.car().getComponent<game::AdditionalTuning>();
  EXPECT_EQ(extra->Plates[0].get(), t.world.find("Car/Plates/F4Front", true)->getComponent<game::PlateNums>());
}

TEST_F(Plates, ANumberTooLongForItsFormatIsStoredAsTypedButWritesNothing) {
  open();
  panel->SetPlateType(2);
  confirm("222ZZZ20");
  // Nine characters where format 2 takes eight: the store takes the new number, but the plates go
  // on showing the one confirmed before it, which the last two checks read.
  confirm("222ZZZ209");
  EXPECT_EQ(t.store().GetString(game::plateNumKey("Car")), "222ZZZ209");
  EXPECT_EQ(plate("F2Front", "FirstLetter"), "222");
  EXPECT_EQ(plate("F2Rear", "SecondThirdLetter"), "20");
}

// The scene's name is what differs from the garage tests. The sample keeps its first dash and the
// tick its inactive start, while the car and the store still change.
TEST_F(Plates, OutsideTheGarageAFormatIsStoredAndShownButTheSampleAndTicksStay) {
  open("CityMap");
  panel->SetPlateType(3);
  EXPECT_EQ(t.store().GetInt(game::plateTypeKey("Car")), 3);
  EXPECT_TRUE(shown("Car/Plates/F3Rear"));
  EXPECT_EQ(sample(), "-");
  EXPECT_FALSE(shown("Panel/T3"));
}

TEST_F(Plates, FlagsAreShownTickedAndStoredAndMinusOneTakesTheFlagOff) {
  open();
  panel->ChangeFlag(1);
  EXPECT_TRUE(shown("Car/Flag"));
  EXPECT_TRUE(shown("Panel/F1"));
  // Index 1 picks the second of the panel's two pictures.
  EXPECT_EQ(t.world.find("Panel/Material")->getComponent<platform::SharedMaterial>()->mainTexture, "flags/b");
  EXPECT_EQ(t.store().GetInt(game::flagTypeKey("Car")), 1);
  panel->ChangeFlag(-1);
  EXPECT_FALSE(shown("Car/Flag"));
  EXPECT_EQ(t.store().GetInt(game::flagTypeKey("Car")), -1);
  EXPECT_TRUE(shown("Panel/F2"));
  EXPECT_FALSE(shown("Panel/F1"));
  // Taking the flag off hides the object and leaves the picture last set on the material.
  EXPECT_EQ(t.world.find("Panel/Material")->getComponent<platform::SharedMaterial>()->mainTexture, "flags/b");
}

TEST_F(Plates, AStoredNumberThatIsNotUtf8GivesTheDefaultWithOneLineAndTheNextNumberRepairsIt) {
  // The bytes FF and FE never occur in UTF-8. The literal is split because the digits after \xFE
  // would otherwise be read as part of the escape; the length counts 4 escaped bytes and 5 digits.
  t.store().SetString(game::plateNumKey("Car"), std::string("\xD0\x80\xFF\xFE" "23456", 9));
  open();
  EXPECT_EQ(t.logLines("PlateNumCar is not UTF-8"), 1);  // the car showing its plates
  // Cleared so that the next count covers findplate() alone and not the load.
  t.log().clear();
  panel->findplate();
  EXPECT_EQ(plate("F0Front", "FirstLetter"), "к");
  EXPECT_EQ(t.logLines("PlateNumCar is not UTF-8"), 1);  // once per look
  // A confirmed number replaces the bad bytes in the store, so the look that follows has nothing
  // to report.
  confirm("х555хх99");
  EXPECT_EQ(plate("F0Rear", "FirstLetter"), "х");
  t.log().clear();
  panel->findplate();
  EXPECT_EQ(t.logLines("PlateNumCar"), 0);
}

TEST_F(Plates, ABadStoredFormatShowsTheFirstFormatAndThePanelsLookPutsItBack) {
  // One past the last format, 5.
  t.store().SetInt(game::plateTypeKey("Car"), 6);
  open();
  // The line counted after this clear shows that the load left the 6 in the store; the panel's
  // look is what reports it and writes 0.
  t.log().clear();
  t.seconds(0.6);  // the panel's first look
  EXPECT_TRUE(shown("Car/Plates/F0Front"));
  EXPECT_EQ(plate("F0Front", "FirstLetter"), "к");
  EXPECT_TRUE(shown("Panel/T0"));
  EXPECT_EQ(sample(), "м777мм77");
  EXPECT_EQ(t.logLines("Stored PlateTypeCar = 6 "), 1);
  EXPECT_EQ(t.store().GetInt(game::plateTypeKey("Car")), 0);
}

TEST_F(Plates, AStoredFlagWithoutAPictureShowsNoFlagWithOneLine) {
  t.store().SetInt(game::flagTypeKey("Car"), 5);  // the panel has two pictures
  open();
  // Drops what the load itself logged, so the one line counted below is from the panel's look.
  t.log().clear();
  t.seconds(0.6);
  EXPECT_FALSE(shown("Car/Flag"));
  EXPECT_TRUE(shown("Panel/F2"));  // the "no flag" tick
  EXPECT_EQ(t.logLines("Stored FlagTypeCar = 5 "), 1);
}

TEST(CarPlates, ACarShowsItsStoredPlateAndFlagAsItComesIntoViewWithoutThePanel) {
  TuningCar t;
  t.store().SetInt(game::plateTypeKey("Car"), 1);
  // Format 1 cuts this as 00, A, 123 and NN, so the text called SecondThirdLetter holds digits
  // here.
  t.store().SetString(game::plateNumKey("Car"), "00A123NN");
  t.store().SetInt(game::flagTypeKey("Car"), 0);
  ASSERT_TRUE(t.load());
  auto text = [&t](const char* path) { return t.world.find(path, true)->getComponent<platform::TextMesh>()->text; };
  EXPECT_EQ(text("Car/Plates/F1Front/FirstLetter"), "00");
  EXPECT_EQ(text("Car/Plates/F1Rear/SecondThirdLetter"), "123");
  EXPECT_TRUE(t.world.find("Car/Plates/F1Rear", true)->activeInHierarchy());
  EXPECT_FALSE(t.world.find("Car/Plates/F0Front", true)->activeInHierarchy());
  EXPECT_TRUE(t.world.find("Car/Flag", true)->activeInHierarchy());
  t.store().SetInt(game::flagTypeKey("Car"), -1);
  // The car reads the store again as it comes back into view; a changed value has no effect on it
  // before that.
  t.reactivate();
  EXPECT_FALSE(t.world.find("Car/Flag", true)->activeInHierarchy());
  // Both -1 and -3 hide the flag, but -1 is the stored value for no flag, while -3 is out of range
  // and is logged.
  t.store().SetInt(game::flagTypeKey("Car"), -3);  // no flag has that number
  t.reactivate();
  EXPECT_FALSE(t.world.find("Car/Flag", true)->activeInHierarchy());
  EXPECT_EQ(t.logLines("Stored FlagTypeCar = -3 "), 1);
}

TEST(StatsSetter, ResetsTheCarsStatsButKeepsItsUpgradesAndShowsTheChosenPlate) {
  TuningCar t;
  t.store().SetInt(game::engineLevelKey("Car"), 5);
  t.store().SetInt(game::plateTypeKey("Car"), 5);
  t.store().SetString(game::plateNumKey("Car"), "09BR777");
  ASSERT_TRUE(t.load("Race", Json::array({{{"name", "Start"}, {"components", {{{"type", "StatsSetter"}, {"ZPT", "Registry"}}}}}})));
  auto& car = t.controller();
  // Set after the load and before the first frame, because the reset runs in that frame and has to
  // undo both values.
  car.maxspeed = 999;  // something else left the car faster than it is
  car.steerHelperAngularVelStrength = 0.9f;
  t.frames(1);
  EXPECT_FLOAT_EQ(car.maxspeed, 200);
  EXPECT_FLOAT_EQ(car.steerHelperAngularVelStrength, 0.1f);
  // The torque comes from the stored engine level 5, which a reset to the car's bare figures would
  // lose.
  EXPECT_FLOAT_EQ(car.maxEngineTorque, 600);  // the bought engine stays
  EXPECT_EQ(t.world.find("Car/Plates/F5Front/FirstLetter", true)->getComponent<platform::TextMesh>()->text, "09-BR-777");
  EXPECT_TRUE(t.world.find("Car/Plates/F5Rear", true)->activeInHierarchy());
}

// Each format's sample, laid out in the real font on the shipped plate: every
// text stays on the plate and no two texts run into each other.
TEST(PlateLayout, EveryFormatsCharactersSitInsideThePlate) {
  platform::Log log;
  auto font = platform::Font::load(platform::Font::defaultPath(), log);
  ASSERT_FALSE(font->empty());
  const platform::Json plates = platform::readJsonFile(std::string(KX_CONTENT_DIR) + "/customisation/plates.json")["object"];
  // Texts are measured at this height in pixels and then scaled to metres. With a characterSize of
  // 0.1, a text 96 pixels wide comes to 0.1 / 64 * 96 = 0.15 m.
  constexpr float kPixels = 64;
  for (const platform::Json& plate : plates["children"]) {
    const std::string name = plate["name"];
    // The format is the single digit in second place of the plate's name, so F4 gives 4.
    const int format = name[1] - '0';
    // The sample as the player types it: the plate puts in its own separators.
    std::string typed;
    // Going byte by byte is fine for Cyrillic, as no byte of a multi-byte UTF-8 letter equals a
    // space or a hyphen. 77 LL 555 becomes 77LL555, the 7 characters format 4 takes; with its
    // spaces it would be refused.
    for (char c : std::string(game::plateSample(format)))
      if (c != ' ' && c != '-') typed.push_back(c);
    const std::optional<PlateTexts> texts = plateLayout(format, typed);
    ASSERT_TRUE(texts) << name;
    // Positions are measured from the middle of the plate, so a text has to stay between -half and
    // half.
    const float half = plate["components"][0]["size"][0].get<float>() / 2;
    // The lookup by at() throws for a slot with another name, so a misnamed slot in the content
    // fails the test.
    const std::map<std::string, std::optional<std::string>> bySlot = {
        {"FirstLetter", texts->firstLetter}, {"Nums", texts->nums}, {"SecondThirdLetter", texts->secondThirdLetter}, {"Region", texts->region}};
    std::vector<std::pair<float, float>> spans;
    for (const platform::Json& slot : plate["children"]) {
      const std::optional<std::string>& text = bySlot.at(slot["name"]);
      // A text that is left alone or blank takes no room and cannot collide.
      if (!text || text->empty()) continue;
      const float metres = slot["components"][0]["characterSize"].get<float>() / kPixels;
      // The box is far wider than a plate text, so the size that comes back is the text's own
      // width.
      const float width = platform::layoutText(*font, *text, {0, 0, 1e5f, 2 * kPixels}, {kPixels, {}, false, 1}).size.x * metres;
      const float x = slot["position"][0];
      EXPECT_GE(x - width / 2, -half) << name << " " << *text;
      EXPECT_LE(x + width / 2, half) << name << " " << *text;
      // Two texts may touch but not overlap: this one must end where the other starts or before,
      // or start where it ends or after.
      for (const auto& [from, to] : spans) EXPECT_TRUE(x + width / 2 <= from || x - width / 2 >= to) << name << " " << *text;
      // Added only after the check, or the text would be compared with itself and fail.
      spans.emplace_back(x - width / 2, x + width / 2);
    }
  }
}

}  // namespace
