/*
 * Builds a scene as JSON text, loads it into a test world and gives tests short ways to read the
 * result. The text helpers write JSON fragments that the scene builder splices into one document,
 * in which the panel component refers to other objects by path. The fixture loads that document
 * and runs one frame, after which its readers look objects up by path or read the profile store,
 * all through the same world. Values the panel should find at its start must be stored before the
 * scene is opened.
 */
#pragma once
// A small case panel for the case tests: five cars (scene objects standing
// in for car templates; only their names count), the panel with every
// label, button and reveal, the advertisement manager on "Scripts" and the
// alert banner. RU holds Alpha, Beta, Gamma; GER is empty; premium holds
// Delta; random holds all five; the all-cars case holds Beta and Epsilon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "rewards/GiftSystem.h"
#include "support/test_world.h"

namespace cases_test {

// A name serves three purposes here: a child of "Cars" in the scene, the end of paths such as
// "Cars/Beta", and the stem of store keys such as "BetaOwned". A rename must therefore reach the
// lists written out by hand in casesScene too.
inline const std::vector<std::string> kCars = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

// Writes a JSON array of strings: {"A", "B"} with prefix "Cars/" gives ["Cars/A", "Cars/B"], and
// an empty list gives []. Nothing is escaped, so items must not contain quotes or backslashes.
inline std::string quoted(const std::vector<std::string>& items, const std::string& prefix = "") {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + prefix + items[i] + "\"";
  return out + "]";
}

// The five parallel lists of a car case.
inline std::string carCaseLists(const std::string& c, const std::vector<std::string>& cars) {
  // Index i means the same car in all five lists, because they are built from one vector in one
  // order. For RU, index 1 gives "Cars/Beta", "flags/Beta", "TYPE Beta", "logos/Beta" and
  // "pictures/Beta".
  std::vector<std::string> types;
  for (const auto& car : cars) types.push_back("TYPE " + car);
  // The text ends with a comma, so calls can be chained, but another member has to follow the last
  // one.
  return "\"" + c + "Cars\": " + quoted(cars, "Cars/") + ", \"" + c + "CarsFlag\": " + quoted(cars, "flags/") + ", \"" + c +
         "CarsType\": " + quoted(types) + ", \"" + c + "CarsLogo\": " + quoted(cars, "logos/") + ", \"" + c +
         "CarsImageITSELF\": " + quoted(cars, "pictures/") + ",";
}

// giftExtra lands directly after the last member of the GiftSystem component, which has no comma
// behind it. A non-empty value must therefore start with a comma to keep the JSON valid.
inline std::string casesScene(const std::string& giftExtra = "") {
  std::string cars;
  // The separator depends on whether text has already been collected, so the first car gets no
  // comma in front.
  for (const auto& c : kCars) cars += std::string(cars.empty() ? "" : ", ") + "{\"name\": \"" + c + "\"}";
  // Renaming an object here also means changing the component paths that point to it. The reveal
  // screens begin inactive, so a test that finds one active knows it was switched on.
  // GoldAmountRandom has one entry, 2500, and the PRE lists one car, so a pick from either is
  // predictable.
  return R"({"objects": [
    {"name": "Scripts", "tag": "Scripts", "components": [{"type": "admanager", "Keys": "Panel/Keys"}]},
    {"name": "Cars", "children": [)" + cars + R"(]},
    {"name": "Music"},
    {"name": "Alert", "active": false, "children": [{"name": "Message", "components": [{"type": "Text"}]}]},
    {"name": "Panel", "children": [
      {"name": "Keys", "components": [{"type": "Text"}]},
      {"name": "Progress", "components": [{"type": "Slider", "maxValue": 2, "wholeNumbers": true}]},
      {"name": "Limits", "children": [
        {"name": "Cash", "components": [{"type": "Text"}]}, {"name": "RU", "components": [{"type": "Text"}]},
        {"name": "Random", "components": [{"type": "Text"}]}, {"name": "GER", "components": [{"type": "Text"}]},
        {"name": "Premium", "components": [{"type": "Text"}]}, {"name": "All", "components": [{"type": "Text"}]}]},
      {"name": "Buttons", "children": [
        {"name": "Cash", "components": [{"type": "Button"}]}, {"name": "RU", "components": [{"type": "Button"}]},
        {"name": "Random", "components": [{"type": "Button"}]}, {"name": "GER", "components": [{"type": "Button"}]},
        {"name": "Premium", "components": [{"type": "Button"}]}, {"name": "All", "components": [{"type": "Button"}]}]},
      {"name": "Badges", "children": [{"name": "Insta"}, {"name": "TG"}, {"name": "Tik"}, {"name": "You"}]},
      {"name": "Screens", "active": false, "children": [
        {"name": "Gold", "active": false, "children": [{"name": "Amount", "components": [{"type": "Text"}]}]},
        {"name": "RU", "active": false, "children": [
          {"name": "Flag", "components": [{"type": "Image"}]}, {"name": "Type", "components": [{"type": "Text"}]},
          {"name": "Logo", "components": [{"type": "Image"}]}, {"name": "Car", "components": [{"type": "Image"}]}]},
        {"name": "Random", "active": false}, {"name": "GER", "active": false},
        {"name": "Premium", "active": false}, {"name": "All", "active": false}]}
    ], "components": [{"type": "GiftSystem",
      "InstaPrize": "Panel/Badges/Insta", "TGPrize": "Panel/Badges/TG", "TikTokPrize": "Panel/Badges/Tik",
      "YoutubePrize": "Panel/Badges/You", "BGSound": "Music", "AlertText": "Alert", "KeysTxt": "Panel/Keys",
      "SliderKeys3": "Panel/Progress", "ad": "Scripts", "ratelinkandroid": "https://store.example/kx",
      "Screens": "Panel/Screens", "GoldAnim": "Panel/Screens/Gold", "RUCaseAnim": "Panel/Screens/RU",
      "RandomCaseAnim": "Panel/Screens/Random", "GECaseAnim": "Panel/Screens/GER",
      "PRECaseAnim": "Panel/Screens/Premium", "AllCaseAnim": "Panel/Screens/All",
      "GoldAmountText": "Panel/Screens/Gold/Amount",
      "GoldLimit": "Panel/Limits/Cash", "RUSLimit": "Panel/Limits/RU", "RandomLimit": "Panel/Limits/Random",
      "GERLimit": "Panel/Limits/GER", "PRELimit": "Panel/Limits/Premium", "AllLimit": "Panel/Limits/All",
      "GoldAmountRandom": [2500],
      "RUCarFlagImg": "Panel/Screens/RU/Flag", "RUCarTypeTxt": "Panel/Screens/RU/Type",
      "RUCarLogoImg": "Panel/Screens/RU/Logo", "RUCarItselfImg": "Panel/Screens/RU/Car",
      )" + carCaseLists("RU", {"Alpha", "Beta", "Gamma"}) +
         carCaseLists("Random", kCars) + carCaseLists("GE", {}) + carCaseLists("PRE", {"Delta"}) + R"(
      "AllCaseCars": ["Cars/Beta", "Cars/Epsilon"],
      "AllCars": )" + quoted(kCars, "Cars/") + R"(,
      "CashCaseGO": "Panel/Buttons/Cash", "RuCaseGO": "Panel/Buttons/RU", "RNDCaseGO": "Panel/Buttons/Random",
      "GERCaseGO": "Panel/Buttons/GER", "PRECaseGO": "Panel/Buttons/Premium", "AllCaseGO": "Panel/Buttons/All")" +
         giftExtra + R"(}]}
  ]})";
}

// GoogleTest constructs a new fixture for each test, so the world in tw starts afresh every time.
class CasesTest : public ::testing::Test {
 protected:
  // Builds the panel and plays its first frame (the panel's start refresh).
  void open(const std::string& giftExtra = "") {
    // A failed assertion here leaves open() but does not end the calling test, which then carries
    // on without the scene.
    ASSERT_TRUE(tw.loadSceneText("Cases", casesScene(giftExtra)));
    tw.frames(1);
  }
  platform::GameObject& object(const std::string& path) {
    platform::GameObject* o = tw.world.find(path, true);
    // Throwing puts the wrong path into the test's failure message, where a null pointer would end
    // in a crash without it.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  game::GiftSystem& gifts() { return *object("Panel").getComponent<game::GiftSystem>(); }
  std::string text(const std::string& path) { return object(path).getComponent<platform::Text>()->text; }
  bool interactable(const std::string& path) { return object(path).getComponent<platform::Button>()->interactable; }
  bool active(const std::string& path) { return object(path).activeSelf(); }
  // The odd default marks a key that was not stored, which keeps it apart from a stored 0.
  int key(const std::string& name) { return tw.store().GetInt(name, -12345); }
  bool has(const std::string& name) { return tw.store().HasKey(name); }
  platform::SimulatedAds& ads() { return *platform::simulatedAds(tw.world); }
  void online(bool on) { tw.world.service<platform::Reachability>().setReachable(on); }
  const std::vector<std::string>& urls() { return tw.world.service<platform::Application>().openedUrls(); }
  // Lists the cars in the order of kCars, not the order in which they were won. A stored value
  // other than 1 does not count as owned.
  std::vector<std::string> owned() {
    std::vector<std::string> out;
    for (const auto& c : kCars)
      if (tw.store().GetInt(c + "Owned", 0) == 1) out.push_back(c);
    return out;
  }

  testing_support::TestWorld tw;
};

}  // namespace cases_test
