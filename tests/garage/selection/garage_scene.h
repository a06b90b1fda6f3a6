/*
 * Builds a complete car-selection garage out of scene text and plain C++ templates, and gives
 * tests a fixture to open, revisit and inspect it. The fixture's constructor registers component
 * types and publishes the catalogue and settings as world services; a test may then change the
 * store or replace a service, and only after that load the scene, because the garage reads them as
 * it starts. Catalogue entries point at templates the fixture owns, in the order of kCars, so one
 * index means the same car in kCars, the catalogue and the garage's createdCars. The lookup
 * helpers go through the loaded scene on each call instead of keeping references.
 */
#pragma once
// A small garage for the car-selection tests: four cars in the catalogue
// (two free ones, two for sale), the garage controller with every panel,
// the car strip, the caption, the stat bars, the purchase presentation and
// the advertisement manager on "Scripts".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "garage/CameraAnimSystem.h"
#include "garage/CarSelection.h"
#include "garage/ColorAndTextChanger.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/RentalPanel.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "garage/UpdateLevels.h"
#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/net/network_components.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/render/effects.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/admanager.h"
#include "profile/keys.h"
#include "support/test_world.h"
#include "platform/store/profile_store.h"

namespace garage_test {

// On every car: counts the pings the garage sends to the shown car.
class ShownCarProbe : public platform::Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
  // Publishes Ping under its text name, so that it can be run through the component registry by
  // callers that know only the name.
  static void reflect(platform::Reflect<ShownCarProbe>& r) { r.op("Ping", &ShownCarProbe::Ping); }
};

// Stands in for the rental panel: counts the garage's refresh calls.
class RentProbe : public game::RentalPanel {
 public:
  int refreshed = 0;
  // Does not call the base class, so the count is the only effect and the test scene needs no
  // rental wiring.
  void ChangeRentACarPrice() override { ++refreshed; }
  static void reflect(platform::Reflect<RentProbe>& r) { r.op("ChangeRentACarPrice", &RentProbe::ChangeRentACarPrice); }
};

// One row feeds two places: makeCarTemplate takes identity, infoName and stars, while the
// fixture's constructor puts vehicleName, unlocked and price into the catalogue entry. The
// identity is also what the ownership key in the store is built from.
struct CarSpec {
  std::string identity;  // template name
  std::string vehicleName;
  bool unlocked;
  int price;
  // Becomes UIInfos::Name on the template. It may differ from the other two names: the second car
  // is "Roadster" as identity and vehicle name but "Roadster GT" here, the same spelling the strip
  // lists in CarsNamesAddiotional.
  std::string infoName;
  int stars;
};

// Index 0 is free by price, index 3 by its unlocked flag.
inline const std::vector<CarSpec> kCars = {
    {"Hatch", "Hatchback", false, 0, "Hatch", 1},
    {"Roadster", "Roadster", false, 3000, "Roadster GT", 2},
    {"Muscle", "Muscle Car", false, 15000, "Muscle", 3},
    {"Van", "Van", true, 500, "Van", 0},
};

// References between components are written as object paths, so renaming or moving an object means
// changing each path that leads to it. The strip's four outlines and four ticks match the four
// rows of kCars. Some tests splice extra text in by searching for exact fragments, such as the
// opening of the "Garage" object or its "KeysNCash" entry; changing even the spacing there makes
// the search return npos, and the insert or replace then throws std::out_of_range.
inline const char* kGarageJson = R"({ "objects": [
  { "name": "Registry", "components": [ { "type": "VehicleSceneManager" } ] },
  { "name": "Spawn", "position": [2, 0, 5], "rotation": [0, 90, 0] },
  { "name": "Scripts", "tag": "Scripts", "components": [
      { "type": "CameraAnimSystem", "MainSc": "Garage", "CarAnim": "Showcase",
        "Stats": "Canvas/Stats", "a3DCanvasChanger": "Canvas/Caption" },
      { "type": "admanager" } ] },
  { "name": "Showcase", "active": false },
  { "name": "Canvas", "children": [
      { "name": "Options" }, { "name": "CarSelectionPanel" }, { "name": "Mods" },
      { "name": "Scenes",
        "components": [ { "type": "MapChoiceMarks", "MainSc": "Garage", "Scenes": ["CityMap", "HighwayMap"],
            "Marks": ["Canvas/Scenes/CityMark", "Canvas/Scenes/HighwayMark"] } ],
        "children": [ { "name": "CityMark" }, { "name": "HighwayMark", "active": false } ] },
      { "name": "Credits" },
      { "name": "Loading", "children": [ { "name": "Bar", "components": [ { "type": "Slider" } ] } ] },
      { "name": "Buy", "children": [ { "name": "Price", "components": [ { "type": "Text" } ] } ] },
      { "name": "Select" }, { "name": "Drive" }, { "name": "ModCar" },
      { "name": "Coins", "components": [ { "type": "Text" } ] },
      { "name": "CarName", "components": [ { "type": "Text" } ] },
      { "name": "OneWay", "components": [ { "type": "Text" } ] },
      { "name": "TwoWay", "components": [ { "type": "Text" } ] },
      { "name": "TimeLeft", "components": [ { "type": "Text" } ] },
      { "name": "Bomb", "components": [ { "type": "Text" } ] },
      { "name": "Rent" },
      { "name": "RentPanel", "components": [ { "type": "RentProbe" } ] },
      { "name": "Alert", "active": false, "children": [ { "name": "Message", "components": [ { "type": "Text" } ] } ] },
      { "name": "Gift", "active": false }, { "name": "KeysNCash", "active": false },
      { "name": "Strip",
        "components": [ { "type": "CarSelection", "ZPT": "Registry",
            "CarsTicks": ["Canvas/Strip/Outline0", "Canvas/Strip/Outline1", "Canvas/Strip/Outline2", "Canvas/Strip/Outline3"],
            "CarsBoughtTicks": ["Canvas/Strip/Tick0", "Canvas/Strip/Tick1", "Canvas/Strip/Tick2", "Canvas/Strip/Tick3"],
            "MainSc": "Garage", "CTsc": "Canvas/Caption",
            "CarsNamesAddiotional": ["Roadster GT", "Van"],
            "AudioCarsNames": ["say_roadster", "say_van"],
            "CarsIcons": ["icons/roadster", "icons/van"],
            "ASCarsNames": "Canvas/Strip/Voice", "CarsIcon": "Canvas/Strip/Icon",
            "DisableUIForLastCar": ["Canvas/Strip/Arrows"], "EnableUIForLastCar": "Canvas/Strip/LastCarNote",
            "RestCarsThings": ["Canvas/Strip/Arrows"],
            "IosRate": "https://apps.example/kx-racing", "AndroidRate": "https://play.example/kx-racing" } ],
        "children": [
          { "name": "Outline0", "components": [ { "type": "Image" } ] },
          { "name": "Outline1", "components": [ { "type": "Image" } ] },
          { "name": "Outline2", "components": [ { "type": "Image" } ] },
          { "name": "Outline3", "components": [ { "type": "Image" } ] },
          { "name": "Tick0", "components": [ { "type": "Image" } ] },
          { "name": "Tick1", "components": [ { "type": "Image" } ] },
          { "name": "Tick2", "components": [ { "type": "Image" } ] },
          { "name": "Tick3", "components": [ { "type": "Image" } ] },
          { "name": "Voice", "components": [ { "type": "AudioSource", "playOnAwake": false } ] },
          { "name": "Icon", "active": false, "components": [ { "type": "Image" } ] },
          { "name": "Arrows" }, { "name": "LastCarNote", "active": false } ] },
      { "name": "Caption",
        "components": [ { "type": "ColorAndTextChanger", "CarsNameText": "Canvas/Caption/Name", "Main": "Garage", "ZPT": "Registry",
            "StarsFilled": ["Canvas/Caption/F0", "Canvas/Caption/F1", "Canvas/Caption/F2"],
            "StarsOutlined": ["Canvas/Caption/O0", "Canvas/Caption/O1", "Canvas/Caption/O2"],
            "Lighting": ["Canvas/Caption/L0", "Canvas/Caption/L1", "Canvas/Caption/L2"] } ],
        "children": [
          { "name": "Name", "components": [ { "type": "Text" } ] },
          { "name": "F0" }, { "name": "F1" }, { "name": "F2" },
          { "name": "O0" }, { "name": "O1" }, { "name": "O2" },
          { "name": "L0", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] },
          { "name": "L1", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] },
          { "name": "L2", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] } ] },
      { "name": "Stats",
        "components": [ { "type": "StatsShower", "ZPT": "Registry",
            "CurrentEngine": "Canvas/Stats/CurrentEngine", "MaxEngine": "Canvas/Stats/MaxEngine",
            "CurrentBrake": "Canvas/Stats/CurrentBrake", "MaxBrake": "Canvas/Stats/MaxBrake",
            "CurrentSpeed": "Canvas/Stats/CurrentSpeed", "MaxSpeed": "Canvas/Stats/MaxSpeed",
            "Rul": "Canvas/Stats/Rul", "RulMax": "Canvas/Stats/RulMax" } ],
        "children": [
          { "name": "CurrentEngine", "components": [ { "type": "Slider" } ] },
          { "name": "MaxEngine", "components": [ { "type": "Slider" } ] },
          { "name": "CurrentBrake", "components": [ { "type": "Slider" } ] },
          { "name": "MaxBrake", "components": [ { "type": "Slider" } ] },
          { "name": "CurrentSpeed", "components": [ { "type": "Slider" } ] },
          { "name": "MaxSpeed", "components": [ { "type": "Slider" } ] },
          { "name": "Rul", "components": [ { "type": "Slider" } ] },
          { "name": "RulMax", "components": [ { "type": "Slider" } ] } ] } ] },
  { "name": "Garage", "components": [ { "type": "KX_MainMenuHandler",
      "carSpawnLocation": "Spawn", "CarSelSc": "Canvas/Strip",
      "optionsMenu": "Canvas/Options", "carSelectionMenu": "Canvas/CarSelectionPanel", "modsSelectionMenu": "Canvas/Mods",
      "sceneSelectionMenu": "Canvas/Scenes", "creditsMenu": "Canvas/Credits", "loadingScreen": "Canvas/Loading",
      "loadingBar": "Canvas/Loading/Bar", "buyCarButton": "Canvas/Buy",
      "selectCarButton": ["Canvas/Select", "Canvas/Drive"], "modCarPanel": "Canvas/ModCar",
      "currency": "Canvas/Coins", "vehicleNameText": "Canvas/CarName",
      "bestScoreOneWay": "Canvas/OneWay", "bestScoreTwoWay": "Canvas/TwoWay",
      "bestScoreTimeLeft": "Canvas/TimeLeft", "bestScoreBomb": "Canvas/Bomb",
      "RentSys": "Canvas/RentPanel", "RentaCar": "Canvas/Rent", "Alert": "Canvas/Alert",
      "GiftUI": "Canvas/Gift", "KeysNCash": "Canvas/KeysNCash" } ] }
] })";

// The template is built outside any scene and handed to the caller, who must keep it alive as long
// as a catalogue entry points to it. Cars differ only in identity, info name and stars; the stats
// are the same for all four.
inline std::unique_ptr<platform::GameObject> makeCarTemplate(const CarSpec& spec) {
  auto car = std::make_unique<platform::GameObject>(spec.identity);
  auto& controller = car->addComponent<platform::VehicleController>();
  controller.lowBeamHeadLightsOn = true;
  controller.canControl = true;
  controller.engineRunning = true;
  auto& stats = car->addComponent<platform::PlayerVehicle>();
  // Each current value is half of its maximum (500 of 1000, 3000 of 6000, 0.25 of 0.5, 200 of
  // 400), so a current bar mixed up with its maximum bar gives a different number.
  stats.currentEngineTorque = 500;
  stats.maxEngineTorque = 1000;
  stats.currentBrakeTorque = 3000;
  stats.maxBrakeTorque = 6000;
  stats.currentHandlingStrength = 0.25f;
  stats.maxHandlingStrength = 0.5f;
  stats.currentSpeed = 200;
  stats.maxSpeed = 400;
  car->addComponent<platform::ModificationApplier>();
  auto& infos = car->addComponent<game::UIInfos>();
  infos.Name = spec.infoName;
  infos.Stars = spec.stars;
  car->addComponent<ShownCarProbe>();
  car->addComponent<platform::NetworkView>();
  // Sits on a child object, unlike the NetworkView on the car itself, so code that looks only at
  // the car's own components does not come across it.
  car->createChild("Network").addComponent<platform::VehicleNetworkSync>();
  return car;
}

// GoogleTest constructs a new fixture for each test, so the world, its store and the templates are
// not shared between tests, and a parameterized test gets new ones for each parameter.
class GarageTest : public ::testing::Test {
 protected:
  GarageTest() {
    // The names must match the "type" fields in the scene text. ShownCarProbe has no such field,
    // since makeCarTemplate adds it directly in code.
    auto& registry = tw.world.registry();
    registry.add<game::CameraAnimSystem>("CameraAnimSystem");
    registry.add<game::admanager>("admanager");
    registry.add<RentProbe>("RentProbe");
    registry.add<ShownCarProbe>("ShownCarProbe");

    auto catalogue = std::make_shared<platform::VehicleCatalogue>();
    for (const CarSpec& spec : kCars) {
      // The vector may move its unique_ptrs as it grows, but the cars themselves stay where they
      // are on the heap, so the raw pointer taken on the next line remains valid.
      templates_.push_back(makeCarTemplate(spec));
      catalogue->cars.push_back(platform::VehicleEntry{spec.vehicleName, templates_.back().get(), spec.unlocked, spec.price});
    }
    tw.world.setService(catalogue);
    // Default settings, in place before any scene loads. A test that needs others calls setService
    // again before openGarage; replacing them afterwards would come too late for what the garage
    // reads at its start.
    tw.world.setService(std::make_shared<platform::RacingSettings>());
  }

  // Loads (or reloads) the garage scene; the garage starts as it loads.
  void openGarage() { ASSERT_TRUE(tw.loadSceneText("MainMenu", kGarageJson)); }
  // Loads by scene name alone, so openGarage or another loadSceneText for "MainMenu" has to come
  // first. A failed ASSERT in these helpers returns from the helper only; the test body goes on.
  void restartGarage() { ASSERT_TRUE(tw.world.scenes().loadNow("MainMenu")); }
  // Stores the chosen map (null: none) and opens the garage, the first time
  // or again as a new visit.
  void visitWithStoredMap(const char* stored, bool firstVisit) {
    // A null must delete the key and not merely skip the write: on a later visit in the same test,
    // the map stored by the visit before would otherwise still be there.
    if (stored)
      store().SetString(game::kSelectedScene, stored);
    else
      store().DeleteKey(game::kSelectedScene);
    if (firstVisit)
      openGarage();
    else
      restartGarage();
  }

  platform::ProfileStore& store() { return tw.store(); }
  platform::GameObject& object(const std::string& path) {
    // The second argument includes inactive objects. Tests need it for panels such as Canvas/Alert
    // and Canvas/Gift, which start switched off.
    platform::GameObject* o = tw.world.find(path, true);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  bool active(const std::string& path) { return object(path).activeSelf(); }
  template <class T>
  T& get(const std::string& path) {
    T* c = object(path).getComponent<T>();
    if (!c) ADD_FAILURE() << "no component on " << path;
    return *c;
  }
  std::string text(const std::string& path) { return get<platform::Text>(path).text; }
  float bar(const std::string& path) { return get<platform::Slider>(path).value(); }

  // Looked up anew on each call, so after restartGarage it gives the controller of the newly
  // loaded scene. A reference saved before the reload must not be used after it.
  game::KX_MainMenuHandler& garage() { return get<game::KX_MainMenuHandler>("Garage"); }
  game::CarSelection& strip() { return get<game::CarSelection>("Canvas/Strip"); }
  platform::VehicleSceneManager& registry() { return get<platform::VehicleSceneManager>("Registry"); }
  platform::SimulatedAds& ads() { return *platform::simulatedAds(tw.world); }
  // Runs an operation by its registered text name, the route open to callers that hold no typed
  // pointer, and passes on whether the registry carried it out.
  bool call(platform::Component& c, const std::string& op, platform::Arg arg = {}) {
    return tw.world.registry().call(c, op, arg);
  }

  // The display instance that is active; null if none or several.
  platform::GameObject* shownInstance() {
    platform::GameObject* shown = nullptr;
    // Counting matters because a garage that forgets to hide the previous car leaves two active.
    // With cars 0 and 1 both on, shown ends as car 1 but count is 2, so the result is null and the
    // test fails instead of accepting car 1. Destroyed cars read as null in createdCars and are
    // passed over.
    int count = 0;
    for (platform::GameObject* car : garage().createdCars)
      if (car && car->activeSelf()) shown = car, ++count;
    return count == 1 ? shown : nullptr;
  }
  // Compares by object name, which works because display cars carry the identity of their
  // template. The fallback text matches no identity in kCars, so a failed comparison prints a
  // readable reason.
  std::string shownIdentity() {
    platform::GameObject* car = shownInstance();
    return car ? car->name() : std::string("<none or several>");
  }
  // Looks only for the presence of the ownership key, not for its value. The index has to be 0 to
  // 3, as operator[] does no range check.
  bool owned(int index) { return store().HasKey(game::ownedKey(kCars[static_cast<size_t>(index)].identity)); }

  // Members are destroyed in reverse order of declaration, so tw goes first. Swapping these two
  // lines would free the templates while the catalogue held by the world still points at them.
  std::vector<std::unique_ptr<platform::GameObject>> templates_;  // outlive the world
  testing_support::TestWorld tw;
};

}  // namespace garage_test
