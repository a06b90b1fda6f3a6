// The racing framework's content files: the vehicle catalogue and the
// framework settings, read from content/ and installed as world services.

#include <gtest/gtest.h>

#include <string>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Checks the order through the first three entries and the total through a lower bound, so cars
// can be added at the end of the catalogue without touching this test.
TEST(VehicleCatalogueContent, ShippedCatalogueLoadsInOrderWithItsTemplates) {
  TestWorld t;
  ASSERT_TRUE(installVehicleCatalogue(t.world));
  const auto& cars = t.world.service<VehicleCatalogue>().cars;
  ASSERT_GE(cars.size(), 12u);  // the garage offers at least twelve cars

  struct Expect {
    const char* name;
    const char* identity;
    bool unlocked;
    int price;
  };
  // The name shown and the template's own name are separate things: the third car is sold as
  // "Family Wagon" while its object is called "Wagon". The second is locked at price 0, so a price
  // of 0 does not mean unlocked.
  const Expect expected[] = {{"Sedan", "Sedan", true, 0}, {"Hatchback", "Hatchback", false, 0}, {"Family Wagon", "Wagon", true, 5000}};
  // Every template was built to check it, then let go: the identity is known without it.
  EXPECT_FALSE(t.world.templates().has("cars/hatchback"));
  // This loop has to come before the one that follows the references: has() was false just above,
  // and identity() must answer while the template is still not loaded.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cars[i].playerCar.identity(), expected[i].identity);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(cars[i].vehicleName, expected[i].name);
    // Using the reference as a pointer brings the template back. The ASSERT stops the test here if
    // that fails, before the lines below go through a null pointer.
    ASSERT_NE(cars[i].playerCar, nullptr);
    EXPECT_EQ(cars[i].playerCar->name(), expected[i].identity);
    EXPECT_NE(cars[i].playerCar->getComponent<VehicleController>(), nullptr);
    EXPECT_EQ(cars[i].unlocked, expected[i].unlocked);
    EXPECT_EQ(cars[i].price, expected[i].price);
  }
  // The entries point at the library's templates, the ones spawning copies.
  EXPECT_EQ(cars[1].playerCar, &t.world.templates().get("cars/hatchback"));
}

// A template something else loaded first (or made in code) is the one the
// entry uses, and the catalogue does not let it go.
TEST(VehicleCatalogueContent, ATemplateLoadedBeforeIsKeptAndUsed) {
  // The template is fetched before the catalogue is parsed, so the library already holds it when
  // the entry is checked. Compare the shipped catalogue above, whose templates are let go after
  // the check.
  TestWorld t;
  const GameObject& before = t.world.templates().get("cars/sedan");
  auto catalogue = parseVehicleCatalogue(Json::parse(R"({"cars": [{"playerCar": "@cars/sedan"}]})"), t.world, "mini.json");
  // Asserted before the addresses are compared: had the parse dropped the template, following the
  // reference would load a new object and "before" would refer to one that is gone.
  ASSERT_TRUE(t.world.templates().has("cars/sedan"));
  EXPECT_EQ(catalogue.cars[0].playerCar.get(), &before);
}

// The template reference is the one key an entry cannot do without (see the NoCar case below).
// Without the others a car has an empty name, is locked and costs 0.
TEST(VehicleCatalogueContent, OmittedKeysTakeTheirDefaults) {
  TestWorld t;
  auto catalogue = parseVehicleCatalogue(Json::parse(R"({"cars": [{"playerCar": "@cars/sedan"}]})"), t.world, "mini.json");
  ASSERT_EQ(catalogue.cars.size(), 1u);
  EXPECT_EQ(catalogue.cars[0].vehicleName, "");
  EXPECT_FALSE(catalogue.cars[0].unlocked);
  EXPECT_EQ(catalogue.cars[0].price, 0);
}

// One row per mistake. The four pieces, file name included, are searched for separately, so their
// order in the message and the words between them are free to change.
struct BrokenCatalogue {
  const char* label;
  const char* json;
  const char* entry;  // how the error names the entry ("" when it is about the file)
  const char* field;
  const char* message;
};

class VehicleCatalogueBroken : public ::testing::TestWithParam<BrokenCatalogue> {};

// Calls the parser directly because it throws. installVehicleCatalogue turns a failure into a log
// line and a false result, which the last catalogue test covers.
TEST_P(VehicleCatalogueBroken, FailsNamingFileEntryAndField) {
  const BrokenCatalogue& c = GetParam();
  TestWorld t;
  try {
    parseVehicleCatalogue(Json::parse(c.json), t.world, "racing/catalogue.json");
    // FAIL returns from the test at once, so a text that loads by mistake is reported here and
    // does not reach the checks in the handler.
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("racing/catalogue.json"), std::string::npos) << what;
    EXPECT_NE(what.find(c.entry), std::string::npos) << what;
    EXPECT_NE(what.find(c.field), std::string::npos) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

// Entries are counted from 0, and several rows put a good car first to show that the index is that
// of the broken one: cars[1] is the second. The entry's vehicleName follows in quotes where it is
// a text; with 7 as the entry or 5 as the name there is none to quote. The lambda turns the label
// into the test's name, so labels must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleCatalogueBroken,
    ::testing::Values(
        BrokenCatalogue{"NoList", R"([])", "", "", "needs a \"cars\" list"},
        BrokenCatalogue{"CarsNotAList", R"({"cars": {"vehicleName": "Sedan"}})", "", "", "needs a \"cars\" list"},
        BrokenCatalogue{"UnknownTopKey", R"({"cars": [], "trucks": []})", "", "", "unknown key 'trucks'"},
        BrokenCatalogue{"EntryNotObject", R"({"cars": [{"playerCar": "@cars/sedan"}, 7]})", "cars[1]", "", "must be an object"},
        BrokenCatalogue{"UnknownEntryKey",
                        R"({"cars": [{"playerCar": "@cars/sedan"}, {"vehicleName": "Coupe", "playerCar": "@cars/coupe", "colour": 1}]})",
                        "cars[1] \"Coupe\"", "field 'colour'", "unknown field"},
        BrokenCatalogue{"PriceAsText", R"({"cars": [{"vehicleName": "Sedan", "playerCar": "@cars/sedan", "price": "3000"}]})",
                        "cars[0] \"Sedan\"", "field 'price'", "expected an integer"},
        BrokenCatalogue{"UnlockedAsText", R"({"cars": [{"vehicleName": "Sedan", "playerCar": "@cars/sedan", "unlocked": "yes"}]})",
                        "cars[0]", "field 'unlocked'", "expected true or false"},
        BrokenCatalogue{"NameAsNumber", R"({"cars": [{"vehicleName": 5, "playerCar": "@cars/sedan"}]})", "cars[0]",
                        "field 'vehicleName'", "expected a text"},
        BrokenCatalogue{"NoCar", R"({"cars": [{"vehicleName": "Sedan", "playerCar": "@cars/sedan"}, {"vehicleName": "Ghost"}]})",
                        "cars[1] \"Ghost\"", "field 'playerCar'", "needs a template"},
        BrokenCatalogue{"CarIsAPath", R"({"cars": [{"vehicleName": "Sedan", "playerCar": "Sedan"}]})", "cars[0]",
                        "field 'playerCar'", "template reference"},
        BrokenCatalogue{"MissingTemplate",
                        R"({"cars": [{"vehicleName": "Sedan", "playerCar": "@cars/sedan"}, {"vehicleName": "Van", "playerCar": "@cars/van"}]})",
                        "cars[1] \"Van\"", "field 'playerCar'", "template 'cars/van' failed to load"},
        BrokenCatalogue{"SameCarTwice",
                        R"({"cars": [{"vehicleName": "Sedan", "playerCar": "@cars/sedan"}, {"vehicleName": "Sedan 2", "playerCar": "@cars/sedan"}]})",
                        "cars[1] \"Sedan 2\"", "field 'playerCar'", "already uses a car named 'Sedan'"}),
    [](const auto& p) { return std::string(p.param.label); });

// A good catalogue goes in first, so there is something to lose. The failed install must report
// false, leave the service with the same number of cars and log the name of the file it could not
// read.
TEST(VehicleCatalogueContent, BrokenFileIsLoggedAndKeepsTheInstalledCatalogue) {
  TestWorld t;
  ASSERT_TRUE(installVehicleCatalogue(t.world));
  const size_t shipped = t.world.service<VehicleCatalogue>().cars.size();
  EXPECT_FALSE(installVehicleCatalogue(t.world, "racing/no_such_catalogue"));
  EXPECT_EQ(t.world.service<VehicleCatalogue>().cars.size(), shipped);
  EXPECT_TRUE(t.log().contains("no_such_catalogue.json"));
}

// Settings -------------------------------------------------------------------

TEST(RacingSettingsContent, ShippedSettingsLoad) {
  // One call installs both services: the settings are checked first, and the car count at the end
  // shows that the catalogue came with them.
  TestWorld t;
  ASSERT_TRUE(installRacingContent(t.world));
  const auto& s = t.world.service<RacingSettings>();
  EXPECT_FALSE(s.testMoney);
  ASSERT_EQ(s.garageSoundtracks.size(), 2u);
  EXPECT_EQ(s.garageSoundtracks[0].name, "garage_theme_a");
  EXPECT_EQ(s.garageSoundtracks[1].name, "garage_theme_b");
  EXPECT_EQ(s.buttonClick.name, "button_click");
  EXPECT_GE(t.world.service<VehicleCatalogue>().cars.size(), 12u);
}

// Nothing is installed here, yet service() hands out settings: code that asks for them before or
// without a content load gets the defaults instead of an error.
TEST(RacingSettingsContent, DefaultsAreSilentAndWithoutTestMoney) {
  TestWorld t;
  const auto& s = t.world.service<RacingSettings>();
  EXPECT_FALSE(s.testMoney);
  EXPECT_TRUE(s.garageSoundtracks.empty());
  EXPECT_TRUE(s.buttonClick.empty());
}

// A clip is written either as a bare text, which is its name, or as an object that can also give a
// length. A null buttonClick is accepted and leaves the clip empty, the same as the default.
TEST(RacingSettingsContent, ClipsTakeEitherForm) {
  TestWorld t;
  RacingSettings s;
  LoadContext ctx(&t.world, t.world.registry(), &t.world.templates(), "settings.json");
  FieldCodec<RacingSettings>::load(
      s, Json::parse(R"({"testMoney": true, "garageSoundtracks": ["a", {"name": "b", "length": 12.5}], "buttonClick": null})"), ctx);
  EXPECT_TRUE(s.testMoney);
  ASSERT_EQ(s.garageSoundtracks.size(), 2u);
  EXPECT_EQ(s.garageSoundtracks[1].name, "b");
  EXPECT_FLOAT_EQ(s.garageSoundtracks[1].length, 12.5f);
  EXPECT_TRUE(s.buttonClick.empty());
}

struct BrokenSettings {
  const char* label;
  const char* json;
  const char* field;
};

class RacingSettingsBroken : public ::testing::TestWithParam<BrokenSettings> {};

// The last argument of LoadContext is the name that errors carry. No file of that name is opened
// here, as the JSON comes from the row.
TEST_P(RacingSettingsBroken, FailsNamingTheKey) {
  TestWorld t;
  RacingSettings s;
  LoadContext ctx(&t.world, t.world.registry(), &t.world.templates(), "racing/settings.json");
  try {
    FieldCodec<RacingSettings>::load(s, Json::parse(GetParam().json), ctx);
    FAIL() << "expected a ContentError";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("racing/settings.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().field), std::string::npos) << what;
  }
}

// NotAnObject looks for the message itself, since a list has no key to name. In BadClip the
// mistake is the key "volume" inside a clip, but the error names the outer field,
// garageSoundtracks.
INSTANTIATE_TEST_SUITE_P(Cases, RacingSettingsBroken,
                         ::testing::Values(BrokenSettings{"NotAnObject", R"([true])", "must be an object"},
                                           BrokenSettings{"TestMoneyAsText", R"({"testMoney": "on"})", "field 'testMoney'"},
                                           BrokenSettings{"TracksNotAList", R"({"garageSoundtracks": "theme"})", "field 'garageSoundtracks'"},
                                           BrokenSettings{"BadClip", R"({"garageSoundtracks": [{"name": "a", "volume": 1}]})",
                                                          "field 'garageSoundtracks'"},
                                           BrokenSettings{"UnknownKey", R"({"music": []})", "field 'music'"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(RacingSettingsContent, BrokenFileIsLoggedAndKeepsTheInstalledSettings) {
  TestWorld t;
  ASSERT_TRUE(installRacingSettings(t.world));
  EXPECT_FALSE(installRacingSettings(t.world, "racing/no_such_settings"));
  // The shipped settings have two tracks and the defaults have none, so a count of 2 proves that
  // the failed install did not fall back to defaults.
  EXPECT_EQ(t.world.service<RacingSettings>().garageSoundtracks.size(), 2u);
  EXPECT_TRUE(t.log().contains("no_such_settings.json"));
}

}  // namespace
