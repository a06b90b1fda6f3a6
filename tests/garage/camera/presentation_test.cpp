// The purchase presentation on "Scripts": showing a car in the showcase and
// going back to the garage, with the real garage controller, caption and
// stat bars.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "garage/CameraAnimSystem.h"
#include "garage/ColorAndTextChanger.h"
#include "garage/GarageCamera.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "platform/engine/game_object.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

namespace camera_test {
namespace {

using game::CameraAnimSystem;
using platform::GameObject;

// A garage cut down to what the presentation touches. The caption sits on
// its own 3D canvas beside the car, so hiding the main canvas leaves it on.
const char* kGarage = R"({"objects": [
  {"name": "Registry", "components": [{"type": "VehicleSceneManager"}]},
  {"name": "Spawn", "position": [0, 0, 0]},
  {"name": "Target", "position": [0, 0.5, 0]},
  {"name": "GarageCamera", "position": [0, 1, -6],
   "components": [{"type": "Camera"}, {"type": "GarageCamera", "target": "Target"}]},
  {"name": "Driver"},
  {"name": "BGsound"},
  {"name": "CarsNameAudio"},
  {"name": "MainCanvas", "children": [
    {"name": "MainUI"},
    {"name": "CarSelectionUI", "active": false},
    {"name": "GiftUI"},
    {"name": "Videos"},
    {"name": "Stats", "components": [{"type": "StatsShower", "ZPT": "Registry",
        "CurrentEngine": "MainCanvas/Stats/Engine", "MaxSpeed": "MainCanvas/Stats/Speed"}],
     "children": [
        {"name": "Engine", "components": [{"type": "Slider"}]},
        {"name": "Speed", "components": [{"type": "Slider"}]}]}]},
  {"name": "3DCanvas", "children": [
    {"name": "Caption", "components": [{"type": "ColorAndTextChanger",
        "CarsNameText": "3DCanvas/Caption/Name", "ZPT": "Registry"}],
     "children": [{"name": "Name", "components": [{"type": "Text"}]}]}]},
  {"name": "CarAnim", "active": false, "children": [
    {"name": "ShowcaseCamera", "components": [{"type": "Camera"}]},
    {"name": "Title", "components": [{"type": "Text", "text": "-"}]}]},
  {"name": "Garage", "components": [{"type": "KX_MainMenuHandler", "carSpawnLocation": "Spawn"}]},
  {"name": "Scripts", "tag": "Scripts", "components": [{"type": "CameraAnimSystem",
    "CarsName": "CarAnim/Title", "MainUI": "MainCanvas/MainUI", "MainCanvas": "MainCanvas",
    "CarSelectionUI": "MainCanvas/CarSelectionUI", "GiftUI": "MainCanvas/GiftUI", "Videos": "MainCanvas/Videos",
    "GarageCamera": "GarageCamera", "Driver": "Driver", "MainSc": "Garage", "Stats": "MainCanvas/Stats",
    "a3DCanvasChanger": "3DCanvas/Caption", "BGsound": "BGsound", "CarsNameAudio": "CarsNameAudio",
    "CarAnim": "CarAnim"}]}
]})";

struct Car {
  const char* identity;
  const char* shownName;
  float engineTorque;
  float speed;
};
const std::vector<Car> kCars = {
    {"Hatch", "Hatch", 200, 100},
    {"Roadster", "Roadster GT", 500, 250},
    {"Muscle", "Muscle", 800, 330},
};

std::unique_ptr<GameObject> makeCar(const Car& spec) {
  auto car = std::make_unique<GameObject>(spec.identity);
  car->addComponent<platform::VehicleController>();
  auto& stats = car->addComponent<platform::PlayerVehicle>();
  stats.currentEngineTorque = spec.engineTorque;
  stats.maxSpeed = spec.speed;
  car->addComponent<platform::ModificationApplier>();
  car->addComponent<game::UIInfos>().Name = spec.shownName;
  return car;
}

// Active flags of the objects the presentation switches.
const std::vector<std::string> kSwitched = {
    "MainCanvas", "MainCanvas/MainUI", "MainCanvas/CarSelectionUI", "MainCanvas/GiftUI", "MainCanvas/Videos",
    "GarageCamera", "Driver", "BGsound", "CarsNameAudio", "CarAnim"};
using Layout = std::vector<bool>;  // in kSwitched order

const Layout kAtStart = {true, true, false, true, true, true, true, true, true, false};
// The showcase: main canvas, orbit camera, driver and both sounds off, the
// rig on; the panels inside the canvas keep their own flags.
const Layout kShowcase = {false, true, false, true, true, false, false, false, false, true};
// Back on the car-selection layout.
const Layout kClosed = {true, false, true, false, false, true, true, true, true, false};

class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() {
    auto catalogue = std::make_shared<platform::VehicleCatalogue>();
    for (const Car& c : kCars) {
      templates_.push_back(makeCar(c));
      catalogue->cars.push_back(platform::VehicleEntry{c.identity, templates_.back().get(), true, 0});
    }
    t.world.setService(catalogue);
  }

  void openGarage(const char* json = kGarage) {
    ASSERT_TRUE(t.loadSceneText("MainMenu", json));
    t.frames(12);  // started; the caption's first refresh is done
  }

  Layout layout() {
    Layout out;
    for (const auto& path : kSwitched) {
      GameObject* o = t.world.find(path, true);
      out.push_back(o && o->activeSelf());
    }
    return out;
  }
  CameraAnimSystem& presentation() { return *t.world.findWithTag("Scripts")->getComponent<CameraAnimSystem>(); }
  game::KX_MainMenuHandler& garage() { return *t.world.find("Garage")->getComponent<game::KX_MainMenuHandler>(); }
  std::string caption() { return t.world.find("3DCanvas/Caption/Name")->getComponent<platform::Text>()->text; }
  std::string title() { return t.world.find("CarAnim/Title", true)->getComponent<platform::Text>()->text; }
  float bar(const char* path) { return t.world.find(path, true)->getComponent<platform::Slider>()->value(); }
  int shownIndex() {
    int shown = -1, count = 0;
    for (size_t i = 0; i < garage().createdCars.size(); ++i)
      if (garage().createdCars[i] && garage().createdCars[i]->activeSelf()) shown = static_cast<int>(i), ++count;
    return count == 1 ? shown : -1;
  }

  std::vector<std::unique_ptr<GameObject>> templates_;  // outlive the world
  testing_support::TestWorld t;
};

TEST_F(PresentationTest, PlayCarAnimShowsThatCarInTheShowcase) {
  openGarage();
  ASSERT_EQ(layout(), kAtStart);
  ASSERT_EQ(shownIndex(), 0);
  ASSERT_EQ(caption(), "Hatch");

  // As the case panel does it: through the "Scripts" object, by name.
  ASSERT_TRUE(t.world.registry().call(presentation(), "PlayCarAnim", platform::Arg(2)));
  EXPECT_EQ(layout(), kShowcase);
  EXPECT_EQ(garage().carIndex, 2);
  EXPECT_EQ(shownIndex(), 2);
  EXPECT_EQ(garage().currentCar, garage().createdCars[2]->getComponent<platform::VehicleController>());
  // The bars show the new car at once.
  EXPECT_FLOAT_EQ(bar("MainCanvas/Stats/Engine"), game::StatsShower::barValue(800 / game::StatsShower::kEngineDivisor));
  EXPECT_FLOAT_EQ(bar("MainCanvas/Stats/Speed"), game::StatsShower::barValue(330 / game::StatsShower::kSpeedDivisor));
  // The showcase names the car at once, the garage caption a moment later.
  EXPECT_EQ(title(), "Muscle");
  EXPECT_EQ(caption(), "Hatch");
  t.frames(8);
  EXPECT_EQ(caption(), "Muscle");
}

TEST_F(PresentationTest, PlayCarAnimBoughtNamesTheCarOnShow) {
  openGarage();
  garage().PositiveCarIndex();  // the player pages to car 1 and buys it
  ASSERT_EQ(shownIndex(), 1);
  presentation().PlayCarAnimBought();
  EXPECT_EQ(layout(), kShowcase);
  EXPECT_EQ(title(), "Roadster GT");
  EXPECT_EQ(shownIndex(), 1);
  EXPECT_EQ(garage().carIndex, 1);
}

struct CloseCase {
  const char* name;
  bool bought;
};

TEST_F(PresentationTest, CloseReturnsToTheCarSelectionWithThePresentedCar) {
  for (const CloseCase c : {CloseCase{"after PlayCarAnim", false}, CloseCase{"after PlayCarAnimBought", true}}) {
    SCOPED_TRACE(c.name);
    openGarage();
    if (c.bought) {
      garage().PositiveCarIndex();
      presentation().PlayCarAnimBought();
    } else {
      presentation().PlayCarAnim(1);
    }
    t.frames(30);
    ASSERT_TRUE(t.world.registry().call(presentation(), "Close", {}));
    EXPECT_EQ(layout(), kClosed);
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_EQ(garage().carIndex, 1);
    // The orbit camera is back and steers again on the next drag or reset.
    EXPECT_EQ(game::GarageCamera::Instance(), t.world.find("GarageCamera")->getComponent<game::GarageCamera>());
    t.frames(5);
  }
}

TEST_F(PresentationTest, ShowcaseTwiceInARowAndBackKeepsTheLastCar) {
  openGarage();
  presentation().PlayCarAnim(1);
  presentation().PlayCarAnim(2);
  EXPECT_EQ(layout(), kShowcase);
  EXPECT_EQ(shownIndex(), 2);
  presentation().Close();
  presentation().Close();  // a second tap changes nothing
  EXPECT_EQ(layout(), kClosed);
  EXPECT_EQ(garage().carIndex, 2);
}

TEST_F(PresentationTest, UnsetPartsAreSkipped) {
  openGarage(R"({"objects": [
    {"name": "Shown", "active": false},
    {"name": "Scripts", "tag": "Scripts", "components": [{"type": "CameraAnimSystem", "CarAnim": "Shown"}]}]})");
  presentation().PlayCarAnim(1);
  EXPECT_TRUE(t.world.find("Shown", true)->activeSelf());
  EXPECT_TRUE(t.log().contains("no garage controller"));
  presentation().PlayCarAnimBought();
  presentation().Close();
  EXPECT_FALSE(t.world.find("Shown", true)->activeSelf());
}

}  // namespace
}  // namespace camera_test
