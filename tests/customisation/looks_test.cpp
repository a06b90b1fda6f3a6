// Paint, spoilers and wheels on a car: what is shown, what is stored, the
// bought markers, and the wheel that comes back one physics step after the
// car does.

#include <gtest/gtest.h>

#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "customisation/KX_VehicleUpgrade_Spoiler.h"
#include "customisation/PaintManager.h"
#include "platform/racing/wheel_change.h"
#include "profile/keys.h"
#include "tuning_car.h"

namespace {

using namespace tuning_test;
using platform::Vec4;

const Vec4 kRed{1, 0, 0, 1};

// Compares with a small tolerance because the shown colours are products of floats. A failure
// names the channel, 0 to 3.
void expectColor(Vec4 actual, Vec4 expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "channel " << i;
}

// Two different shades are checked. Red shows at 0.75 of its value right after the purchase and at
// 0.7 once the car is switched off and on, with alpha scaled like the other channels. The store
// keeps the full colour, so the scaling never builds up from one showing to the next.
TEST(Paint, APurchasePaintsAtThreeQuartersStoresTheColourAndMarksItBought) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  t.part<game::KX_VehicleUpgrade_Paint>().UpdatePaint(kRed);
  expectColor(t.body().color, {0.75f, 0, 0, 0.75f});
  expectColor(game::readColor(t.store(), game::bodyColorKey("Car"), {}, t.log()), kRed);
  // The bought marker's key joins the car's name, the part and the colour written with three
  // decimals, so a change to that text format would lose earlier purchases.
  EXPECT_EQ(t.store().GetInt("CarBodyColorRGBA(1.000, 0.000, 0.000, 1.000)"), 1);
  t.reactivate();
  expectColor(t.body().color, {0.7f, 0, 0, 0.7f});  // as the car comes back
}

TEST(Paint, AnUnpaintedCarShowsItsSetUpsDefaultColour) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  // The default 0.2, 0.4, 0.6, 1 times 0.7 should show as 0.14, 0.28, 0.42, 0.7.
  expectColor(t.body().color, Vec4(0.2f, 0.4f, 0.6f, 1) * 0.7f);
}

TEST(Paint, ACorruptStoredColourGivesTheDefaultWithOneLineAndIsRepaired) {
  for (const char* bad : {"not base64 at all", "AQAAgD8AAIA/AACAPwAAgD8=", "", "AAAAgD8="}) {
    SCOPED_TRACE(bad);
    TuningCar t;
    // The value is stored before the load, so the car meets it the first time it reads its colour.
    t.store().SetString(game::bodyColorKey("Car"), bad);
    ASSERT_TRUE(t.load());
    expectColor(t.body().color, Vec4(0.2f, 0.4f, 0.6f, 1) * 0.7f);
    EXPECT_EQ(t.logLines("CarBodyColor"), 1);
    // The set-up's paint manager wrote the colour shown back: the value is good again.
    expectColor(game::decodeColor(t.store().GetString(game::bodyColorKey("Car")), "k", t.log()), {0.2f, 0.4f, 0.6f, 1});
  }
}

// Painting must not depend on having something to paint: with the renderer cleared, the purchase
// marker is still written.
TEST(Paint, WithoutARendererTheColourIsStillStored) {
  TuningCar t;
  ASSERT_TRUE(t.load());
  auto& paint = t.part<game::KX_VehicleUpgrade_Paint>();
  paint.bodyRenderer = nullptr;
  paint.UpdatePaint(kRed);
  EXPECT_TRUE(t.store().HasKey("CarBodyColorRGBA(1.000, 0.000, 0.000, 1.000)"));
}

// The fixture does not load the car itself, so a test can first put values in the store and then
// call load. The helpers look into the scene and work only after that.
struct Spoilers : ::testing::Test {
  TuningCar t;
  game::KX_VehicleUpgrade_SpoilerManager& manager() { return t.part<game::KX_VehicleUpgrade_SpoilerManager>(); }
  // Includes hidden spoilers in the search, since most checks ask about one that is not shown. The
  // name must exist, because the result is dereferenced unchecked.
  platform::GameObject& spoiler(std::string_view name) {
    std::string path = "Car/Modifications/Spoilers/";
    path.append(name);
    return *t.world.find(path, true);
  }
  bool shown(std::string_view name) { return spoiler(name).activeInHierarchy(); }
  platform::MeshRenderer& look(std::string_view name) { return *spoiler(name).getComponent<platform::MeshRenderer>(); }
};

// Index 0 is Lip, 1 is Wing and -1 means no spoiler, which is stored and marked like a real
// choice. Index 7 does not exist, so the stored -1 stays and no marker appears.
TEST_F(Spoilers, NoneStoredShowsNoSpoilerAndAChoiceIsStoredWithItsMarker) {
  ASSERT_TRUE(t.load());
  EXPECT_FALSE(shown("Lip"));
  EXPECT_FALSE(shown("Wing"));
  manager().Upgrade(1);
  EXPECT_TRUE(shown("Wing"));
  EXPECT_FALSE(shown("Lip"));
  EXPECT_EQ(t.store().GetInt(game::spoilerKey("Car")), 1);
  EXPECT_EQ(t.store().GetInt("CarSpoiler1"), 1);
  manager().Upgrade(-1);
  EXPECT_FALSE(shown("Wing"));
  EXPECT_EQ(t.store().GetInt(game::spoilerKey("Car")), -1);
  EXPECT_EQ(t.store().GetInt("CarSpoiler-1"), 1);
  manager().Upgrade(7);  // no such spoiler: refused
  EXPECT_EQ(t.store().GetInt(game::spoilerKey("Car")), -1);
  EXPECT_FALSE(t.store().HasKey("CarSpoiler7"));
}

TEST_F(Spoilers, TheStoredSpoilerComesBackWithTheCar) {
  t.store().SetInt(game::spoilerKey("Car"), 0);
  ASSERT_TRUE(t.load());
  EXPECT_TRUE(shown("Lip"));
  // A second choice before the car is switched off and on shows that the latest stored spoiler
  // returns, not the one present at load.
  manager().Upgrade(1);
  t.reactivate();
  EXPECT_TRUE(shown("Wing"));
  EXPECT_FALSE(shown("Lip"));
}

TEST_F(Spoilers, AnUnpaintedSpoilerIsGreyWhateverTheCarsDefaultAndIndexMinusOneIgnoresColours) {
  t.store().SetInt(game::spoilerKey("Car"), 0);
  ASSERT_TRUE(t.load());
  // The car's set-up stores the body colour as it paints the body; a
  // spoiler that shows up while no colour is stored is grey.
  game::KX_VehicleUpgrade_Spoiler& lip = *spoiler("Lip").getComponent<game::KX_VehicleUpgrade_Spoiler>();
  // The colour stored during the load has to go first. Switching the spoiler off and on then makes
  // it look for a colour again and find none.
  t.store().DeleteKey(game::bodyColorKey("Car"));
  spoiler("Lip").SetActive(false);
  spoiler("Lip").SetActive(true);
  expectColor(look("Lip").color, lip.unpainted());
  manager().Paint(kRed);
  expectColor(look("Lip").color, kRed);
  // With index -1 the spoiler ignores UpdatePaint: its look stays as it was, and the stored colour
  // is still the red painted through the manager.
  lip.index = -1;
  const Vec4 before = look("Lip").color;
  lip.UpdatePaint({0, 1, 0, 1});
  expectColor(look("Lip").color, before);
  expectColor(game::readColor(t.store(), game::bodyColorKey("Car"), {}, t.log()), kRed);
}

struct Wheels : ::testing::Test {
  TuningCar t;
  // What the front-left wheel shows: the names of its live children.
  std::string frontLeft() {
    platform::GameObject* w = t.world.find("Car/Wheels/FrontLeft", true);
    std::string names;
    for (size_t i = 0; i < w->childCount(); ++i)
      if (!w->child(i).destroying()) {
        // A replaced wheel can still be in the child list while it waits to be destroyed, so it is
        // skipped. Two live wheels would read as "a,b" and fail the comparison with a single name.
        if (!names.empty()) names += ",";
        names += w->child(i).name();
      }
    return names;
  }
  game::KX_VehicleUpgrade_WheelManager& manager() { return t.part<game::KX_VehicleUpgrade_WheelManager>(); }
};

TEST(WheelsStored, NoneOrMinusOneKeepsTheCarsOwnWheels) {
  // -2 is just the loop's sign for leaving the key unset, while -1 is really stored. Both must
  // leave the original tyre and its 0.35 radius.
  for (int stored : {-2, -1}) {
    TuningCar fresh;
    if (stored == -1) fresh.store().SetInt(game::wheelKey("Car"), -1);
    ASSERT_TRUE(fresh.load());
    // Several frames pass first, so a wheel fitted late would be noticed.
    fresh.frames(3);
    platform::GameObject* w = fresh.world.find("Car/Wheels/FrontLeft", true);
    ASSERT_EQ(w->childCount(), 1u);
    EXPECT_EQ(w->child(0).name(), "Tyre");
    EXPECT_FLOAT_EQ(fresh.controller().wheelRadius, 0.35f);
  }
}

TEST_F(Wheels, AFittedWheelIsStoredMarkedAndBackOnePhysicsStepAfterTheCarReturns) {
  ASSERT_TRUE(t.load());
  const auto& catalogue = t.world.service<platform::WheelCatalogue>();
  ASSERT_GE(catalogue.wheels.size(), 3u);
  // The expected name and radius come from the catalogue entry itself, so the test holds whatever
  // model sits at index 2. The size check above keeps that index valid.
  const platform::GameObject& model = *catalogue.wheels[2].wheel;
  manager().UpdateWheel(2);
  t.frames(1);
  EXPECT_EQ(frontLeft(), model.name());
  EXPECT_FLOAT_EQ(t.controller().wheelRadius, platform::wheelModelRadius(model));
  EXPECT_EQ(t.store().GetInt(game::wheelKey("Car")), 2);
  EXPECT_EQ(t.store().GetInt("CarWheel2"), 1);

  // The car going out of sight and back keeps it (fitted again after a physics step).
  t.reactivate();
  // One frame as long as the fixed time step makes a physics step due, which the stored wheel
  // waits for.
  t.world.runFrames(1, platform::Time::kFixedDeltaTime);
  t.frames(1);
  EXPECT_EQ(frontLeft(), model.name());

  // A new copy of the car (the garage's next visit) fits it after one physics step.
  TuningCar again;
  // This second car has its own world and store, so the wheel can come only from the key written
  // here, not from the fitting above.
  again.store().SetInt(game::wheelKey("Car"), 2);
  ASSERT_TRUE(again.load());
  auto wheelNames = [&again] {
    platform::GameObject* w = again.world.find("Car/Wheels/FrontLeft", true);
    std::string names;
    for (size_t i = 0; i < w->childCount(); ++i)
      if (!w->child(i).destroying()) names += w->child(i).name();
    return names;
  };
  // Before the physics step the car still has its original tyre; the model appears only after it.
  EXPECT_EQ(wheelNames(), "Tyre");
  again.world.runFrames(1, platform::Time::kFixedDeltaTime);
  EXPECT_EQ(wheelNames(), model.name());
}

// A refused index must leave no trace but the log line: nothing stored and the tyre still in
// place.
TEST_F(Wheels, AWheelOutsideTheCatalogueIsRefused) {
  ASSERT_TRUE(t.load());
  manager().UpdateWheel(99);
  t.frames(1);
  EXPECT_FALSE(t.store().HasKey(game::wheelKey("Car")));
  EXPECT_EQ(frontLeft(), "Tyre");
  EXPECT_EQ(t.logLines("no wheel 99"), 1);
}

// A stored wheel, spoiler or plate format that names nothing the car has
// (an older build's index, a hand-edited profile): the reader's default,
// one line each, whatever the choice.
TEST(StoredChoices, AnIndexOutOfRangeShowsTheDefaultWithOneLogLine) {
  for (int bad : {99, -5}) {
    SCOPED_TRACE(bad);
    TuningCar t;
    t.store().SetInt(game::wheelKey("Car"), bad);
    t.store().SetInt(game::spoilerKey("Car"), bad);
    t.store().SetInt(game::plateTypeKey("Car"), bad);
    ASSERT_TRUE(t.load());
    t.frames(3);
    const platform::GameObject* wheel = t.world.find("Car/Wheels/FrontLeft", true);
    ASSERT_EQ(wheel->childCount(), 1u);
    EXPECT_EQ(wheel->child(0).name(), "Tyre");
    EXPECT_FALSE(t.world.find("Car/Modifications/Spoilers/Lip", true)->activeInHierarchy());
    EXPECT_FALSE(t.world.find("Car/Modifications/Spoilers/Wing", true)->activeInHierarchy());
    EXPECT_EQ(t.part<game::KX_VehicleUpgrade_SpoilerManager>().selectedIndex, -1);
    // The plates are those of the first format, with the car's default number.
    EXPECT_TRUE(t.world.find("Car/Plates/F0Front", true)->activeInHierarchy());
    EXPECT_TRUE(t.world.find("Car/Plates/F0Rear", true)->activeInHierarchy());
    EXPECT_EQ(t.world.find("Car/Plates/F0Front/FirstLetter", true)->getComponent<platform::TextMesh>()->text, "к");
    const std::string value = " = " + std::to_string(bad) + " ";
    EXPECT_EQ(t.logLines("Stored CarWheel" + value), 1);
    EXPECT_EQ(t.logLines("Stored CarSpoiler" + value), 1);
    EXPECT_EQ(t.logLines("Stored PlateTypeCar" + value), 1);
  }
}

}  // namespace
