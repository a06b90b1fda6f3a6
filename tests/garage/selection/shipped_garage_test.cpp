// The shipped garage, played as a player would: the presentation gives the
// car selection back as it was, every way of picking a car shows its stats,
// the catalogue goes cheapest first with stats rising with price, and the
// keys display is filled as the garage opens.

#include <set>
#include <string>
#include <vector>

#include "garage/CameraAnimSystem.h"
#include "garage/GarageCamera.h"
#include "garage/StatsShower.h"
#include "customisation/PaintButton.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_mesh.h"
#include "garage/shipped_garage.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"

namespace shipped_garage {
namespace {

// Purchase presentation ------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  std::vector<std::string> openBefore;  // overlays open when the showcase starts
};

TEST_F(ShippedGarage, ClosingTheShowcaseGivesBackExactlyTheCarSelection) {
  // A purchase starts it from the bare car selection, a case win from the
  // case panel with its keys-and-coins menu; closing ends on the car
  // selection as it was, without those overlays.
  const std::vector<RoundTripCase> cases = {
      {"after a purchase", {}},
      {"after a case win", {"Canvas/CasePanel", "Canvas/KeysNCash"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openGarage();
    const auto before = activeFlags();
    for (const auto& path : c.openBefore) object(path).SetActive(true);
    auto& presentation = get<game::CameraAnimSystem>("Scripts");
    presentation.PlayCarAnim(garage().carIndex);
    world.runFrames(30, kFrame);
    ASSERT_FALSE(object("Canvas").activeSelf());
    play("tap Showcase/Canvas/Close\n");
    const auto after = activeFlags();
    for (const auto& [path, active] : before) {
      // The closed showcase's stars keep the rating of the car it showed.
      if (path.starts_with("Showcase/Canvas/Stars/")) continue;
      auto it = after.find(path);
      ASSERT_NE(it, after.end()) << path;
      EXPECT_EQ(it->second, active) << path;
    }
  }
}

// Stats of the picked car ------------------------------------------------------------

std::vector<float> barsOf(const platform::PlayerVehicle& car) {
  using S = game::StatsShower;
  return {S::barValue(car.currentEngineTorque / S::kEngineDivisor), S::barValue(car.maxEngineTorque / S::kEngineDivisor),
          S::barValue(car.currentBrakeTorque / S::kBrakeDivisor),   S::barValue(car.maxBrakeTorque / S::kBrakeDivisor),
          S::barValue(car.currentSpeed / S::kSpeedDivisor),         S::barValue(car.maxSpeed / S::kSpeedDivisor),
          S::barValue(car.currentHandlingStrength * S::kHandlingFactor),
          S::barValue(car.maxHandlingStrength * S::kHandlingFactor)};
}

const std::vector<std::string> kBars = {
    "Engine/Current", "Engine/Max", "Brake/Current", "Brake/Max", "Speed/Current", "Speed/Max", "Handling/Current", "Handling/Max"};

TEST_F(ShippedGarage, EveryWayOfPickingACarShowsThatCarsStats) {
  openGarage();
  std::vector<std::string> taps = {"Canvas/CarSelection/Next", "Canvas/CarSelection/Previous", "Canvas/CarSelection/Previous"};
  // From the dearest car down, so every pick changes the bars.
  for (int n = 12; n >= 1; --n) taps.push_back("Canvas/CarSelection/Strip/Car" + std::to_string(n));
  for (const auto& control : taps) {
    SCOPED_TRACE(control);
    play("tap " + control + "\n");
    const platform::GameObject* shown = garage().createdCars[static_cast<size_t>(garage().carIndex)];
    ASSERT_NE(shown, nullptr);
    const std::vector<float> expected = barsOf(*shown->getComponent<platform::PlayerVehicle>());
    for (size_t i = 0; i < kBars.size(); ++i)
      EXPECT_FLOAT_EQ(get<platform::Slider>("Canvas/CarSelection/Stats/" + kBars[i]).value(), expected[i]) << kBars[i];
  }
}

// Catalogue order --------------------------------------------------------------------

TEST_F(ShippedGarage, CarsGoCheapestFirstAndNoDearerCarHasALowerStat) {
  openGarage();
  const auto& cars = world.service<platform::VehicleCatalogue>().cars;
  ASSERT_EQ(garage().createdCars.size(), cars.size());
  // What the player pays: a car given away costs nothing, whatever its price.
  auto paid = [](const platform::VehicleEntry& e) { return e.unlocked || e.price < 1 ? 0 : e.price; };
  for (size_t i = 1; i < cars.size(); ++i) {
    SCOPED_TRACE(cars[i].vehicleName);
    EXPECT_LE(paid(cars[i - 1]), paid(cars[i]));
    const auto cheaper = barsOf(*garage().displayCar(i - 1)->getComponent<platform::PlayerVehicle>());
    const auto dearer = barsOf(*garage().displayCar(i)->getComponent<platform::PlayerVehicle>());
    for (size_t b = 0; b < kBars.size(); ++b) EXPECT_LE(cheaper[b], dearer[b]) << kBars[b] << " after " << cars[i - 1].vehicleName;
  }
  // And the top of the range is really better than the bottom, on every bar.
  const auto first = barsOf(*garage().displayCar(0)->getComponent<platform::PlayerVehicle>());
  const auto last = barsOf(*garage().displayCar(cars.size() - 1)->getComponent<platform::PlayerVehicle>());
  for (size_t b = 0; b < kBars.size(); ++b) EXPECT_LT(first[b], last[b]) << kBars[b];
}

// Keys display -----------------------------------------------------------------------

struct KeysCase {
  const char* name;
  int stored;  // -1: nothing stored
  const char* shown;
};

TEST_F(ShippedGarage, KeysDisplayIsFilledAsTheGarageOpens) {
  const std::vector<KeysCase> cases = {{"fresh profile", -1, "2"}, {"some keys", 7, "7"}, {"none left", 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored >= 0)
      world.store().SetInt(game::kKeys, c.stored);
    else
      world.store().DeleteKey(game::kKeys);
    openGarage();
    EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Keys").text, c.shown);
  }
}

// Resetting the profile ------------------------------------------------------------

TEST_F(ShippedGarage, ResetProgressAsksFirstAndOnlyYesWipesTheProfile) {
  world.store().SetInt(game::kCurrency, 54321);
  world.store().SetInt(game::kKeys, 9);
  openGarage();
  play("tap Canvas/TopBar/Settings\ntap Canvas/Options/ResetProfile\n");
  EXPECT_TRUE(object("Canvas/Options/ConfirmReset").activeInHierarchy());
  EXPECT_EQ(world.store().GetInt(game::kCurrency, -1), 54321) << "one tap must not wipe anything";
  play("tap Canvas/Options/ConfirmReset/Box/No\n");
  EXPECT_FALSE(object("Canvas/Options/ConfirmReset").activeInHierarchy());
  EXPECT_EQ(world.store().GetInt(game::kCurrency, -1), 54321);

  play("tap Canvas/Options/ResetProfile\ntap Canvas/Options/ConfirmReset/Box/Yes\nframes 2\n");
  EXPECT_FALSE(world.store().HasKey(game::kCurrency));
  EXPECT_FALSE(world.store().HasKey(game::kKeys));
  // The garage starts again on the fresh profile: what it shows is a new player's.
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Coins").text, "3000");
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Keys").text, "2");
  EXPECT_FALSE(object("Canvas/Options/ConfirmReset").activeInHierarchy());
}

TEST_F(ShippedGarage, TheResetQuestionIsAskedInEveryLanguage) {
  const char* const expected[][3] = {{"ВЫ УВЕРЕНЫ?", "ДА", "НЕТ"},
                                     {"ARE YOU SURE?", "YES", "NO"},
                                     {"TEM CERTEZA?", "SIM", "NÃO"},
                                     {"¿ESTÁS SEGURO?", "SÍ", "NO"},
                                     {"ANDA YAKIN?", "YA", "TIDAK"}};
  for (int language = 0; language < 5; ++language) {
    SCOPED_TRACE(language);
    world.store().SetInt(game::kLanguage, language);
    openGarage();
    const std::string box = "Canvas/Options/ConfirmReset/Box/";
    EXPECT_EQ(get<platform::Text>(box + "Question").text, expected[language][0]);
    EXPECT_EQ(get<platform::Text>(box + "Yes/Label").text, expected[language][1]);
    EXPECT_EQ(get<platform::Text>(box + "No/Label").text, expected[language][2]);
  }
}

// A free car shown for the first time is owned and ticked on the strip at
// once; paging on hides the "not enough coins" message about the car before.
TEST_F(ShippedGarage, AFreeCarIsTickedWhenShownAndAStaleAlertGoesWithThePage) {
  openGarage();
  EXPECT_FALSE(object("Canvas/CarSelection/Strip/Car3/Bought").activeSelf());
  play("tap Canvas/CarSelection/Strip/Car3\n");
  EXPECT_TRUE(object("Canvas/CarSelection/Strip/Car3/Bought").activeSelf()) << "the free wagon is ticked as it is shown";

  play("set key Currency 100\ntap Canvas/CarSelection/Strip/Car5\ntap Canvas/CarSelection/Buy\n"
       "expect active Canvas/Alert true\ntap Canvas/CarSelection/Strip/Car4\nexpect active Canvas/Alert false\n");
  EXPECT_EQ(get<platform::Text>("Canvas/CarSelection/Buy/Word").text, "BUY");
}

// The tuning shop marks the wheel the shown car has fitted, at once after
// a purchase and after fitting another bought wheel.
TEST_F(ShippedGarage, TheFittedWheelIsMarked) {
  openGarage();
  auto fitted = [&] {
    std::string on;
    for (int i = 0; i < 4; ++i)
      if (object("Canvas/Mods/Shop/Wheels/Wheel" + std::to_string(i) + "/Fitted").activeSelf()) on += std::to_string(i);
    return on;
  };
  play("set key Currency 100000\ntap Canvas/CarSelection/Tune\ntap Canvas/Mods/Shop/Tabs/Wheels\n");
  EXPECT_EQ(fitted(), "") << "the stock wheel is none of the shop's";
  play("tap Canvas/Mods/Shop/Wheels/Wheel2/Buy\n");
  EXPECT_EQ(fitted(), "2");
  play("tap Canvas/Mods/Shop/Wheels/Wheel0/Buy\n");
  EXPECT_EQ(fitted(), "0");
  play("tap Canvas/Mods/Shop/Wheels/Wheel2\n");
  EXPECT_EQ(fitted(), "2") << "fitting a bought wheel again moves the mark back";
}

// The paint the shown car wears is marked, at once after buying a colour
// and after putting a bought one on again.
TEST_F(ShippedGarage, TheWornPaintIsMarked) {
  openGarage();
  const std::vector<std::string> colours = {"Red", "Blue", "Black", "White", "Yellow", "Green", "Orange", "Purple"};
  auto worn = [&] {
    std::string on;
    for (const std::string& c : colours)
      if (object("Canvas/Mods/Shop/Paint/" + c + "/Chosen").activeSelf()) on += (on.empty() ? "" : " ") + c;
    return on;
  };
  play("set key Currency 100000\ntap Canvas/CarSelection/Tune\ntap Canvas/Mods/Shop/Tabs/Paint\n");
  play("tap Canvas/Mods/Shop/Paint/Yellow\n");
  EXPECT_EQ(worn(), "Yellow");
  play("tap Canvas/Mods/Shop/Paint/Purple\n");
  EXPECT_EQ(worn(), "Purple");
  play("tap Canvas/Mods/Shop/Paint/Yellow\n");
  EXPECT_EQ(worn(), "Yellow") << "a bought colour put on again takes the mark back";
}

// The fitted flag's cloth shows that flag's stripes, a different set for each
// flag of the shop, from the tap on.
TEST_F(ShippedGarage, TheFittedFlagShowsItsOwnStripes) {
  openGarage();
  play("tap Canvas/CarSelection/Tune\ntap Canvas/Mods/Shop/Tabs/Plates\n");
  auto* car = world.findObjectOfType<platform::PlayerVehicle>();
  ASSERT_NE(car, nullptr);
  const std::string flag = car->gameObject().name() + "/Flag/";
  std::set<std::vector<float>> seen;
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    play("tap Canvas/Mods/Shop/Plates/Flags/Flag" + std::to_string(n) + "\nframes 1\n");
    ASSERT_TRUE(object(flag + "Top").activeInHierarchy());
    std::vector<float> look;
    for (const char* stripe : {"Top", "Middle", "Bottom"}) {
      const platform::Vec4 c = get<platform::MeshRenderer>(flag + stripe).color;
      look.insert(look.end(), {c.r, c.g, c.b});
    }
    EXPECT_FALSE(look[0] == look[3] && look[1] == look[4] && look[2] == look[5]) << "the top and middle stripes differ";
    EXPECT_TRUE(seen.insert(look).second) << "each flag has its own colours";
  }
}

// On TUNE the whole car, a wing and a flag fitted, lies in the part of the
// screen the shop leaves free, on a wide, an old square and a phone screen,
// with no caption hanging over it.
TEST_F(ShippedGarage, TuningFramesTheWholeCarBesideTheShop) {
  const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {2400, 1080}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    world.service<platform::Screen>().setSize(width, height);
    openGarage();
    // The player had come in close before tuning.
    auto& orbit = get<game::GarageCamera>("GarageCamera");
    orbit.desiredDistance = orbit.currentDistance = orbit.minDistance;
    play("set key Currency 100000\ntap Canvas/CarSelection/Tune\ntap Canvas/Mods/Shop/Tabs/Paint\n"
         "tap Canvas/Mods/Shop/Paint/Wing\ntap Canvas/Mods/Shop/Tabs/Plates\ntap Canvas/Mods/Shop/Plates/Flags/Flag1\n"
         "wait 4\n");
    const platform::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    platform::Rect free;
    for (const auto& e : platform::layoutWorld(world, screen))
      if (e.object->path() == "Canvas/Mods/Shop/CarSpace") free = e.rect;
    ASSERT_GT(free.width, 0);
    platform::Camera* camera = platform::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    auto* car = world.findObjectOfType<platform::PlayerVehicle>();
    ASSERT_NE(car, nullptr);
    std::vector<platform::MeshRenderer*> parts;
    car->gameObject().getComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    for (platform::MeshRenderer* part : parts)
      for (int corner = 0; corner < 8; ++corner) {
        const platform::Vec3 local{(corner & 1 ? 0.5f : -0.5f) * part->size.x, (corner & 2 ? 0.5f : -0.5f) * part->size.y,
                                   (corner & 4 ? 0.5f : -0.5f) * part->size.z};
        const platform::Vec3 p = camera->worldToScreenPoint(part->gameObject().transform().transformPoint(local));
        EXPECT_TRUE(p.z > 0 && free.contains({p.x, p.y}))
            << part->gameObject().path() << " corner " << corner << " at " << p.x << "," << p.y;
      }
    EXPECT_FALSE(object("CaptionCanvas").activeSelf()) << "the caption is put away over the shop";
    play("tap Canvas/Mods/Back\nwait 1\n");
    EXPECT_EQ(camera->lensShift, platform::Vec2(0, 0)) << "the garage looks straight again";
    EXPECT_TRUE(object("CaptionCanvas").activeSelf());
  }
}

// On the last car the "more cars soon" note stands clear of the car's
// plates, on every usual screen shape.
TEST_F(ShippedGarage, TheLastCarsNoteLeavesThePlatesFree) {
  const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {2400, 1080}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    world.service<platform::Screen>().setSize(width, height);
    openGarage();
    play("tap Canvas/CarSelection/Previous\nwait 1\nexpect active Canvas/CarSelection/LastCarNote true\n");
    const platform::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    platform::Rect note;
    for (const auto& e : platform::layoutWorld(world, screen))
      if (e.object->path() == "Canvas/CarSelection/LastCarNote") note = e.rect;
    ASSERT_GT(note.width, 0);
    auto* car = world.findObjectOfType<platform::PlayerVehicle>();
    ASSERT_NE(car, nullptr);
    std::vector<platform::TextMesh*> plates;
    car->gameObject().getComponentsInChildren(plates);
    ASSERT_FALSE(plates.empty());
    for (const platform::TextMesh* plate : plates) {
      platform::Vec2 at;
      if (!platform::Camera::projectToScreen(world, plate->gameObject().transform().position(), at)) continue;
      EXPECT_FALSE(note.contains(at)) << plate->gameObject().path();
    }
  }
}

// The lift stays apart from every colour a car can be painted, as bought and
// as shown, so a car on it never blends into it.
TEST_F(ShippedGarage, TheLiftMatchesNoPaint) {
  openGarage();
  play("tap Canvas/CarSelection/Tune\n");
  const platform::Vec4 lift = get<platform::MeshRenderer>("Garage/TuningSet/Lift").color;
  std::vector<game::PaintButton*> paints;
  object("Canvas/Mods/Shop").getComponentsInChildren(paints, true);
  ASSERT_FALSE(paints.empty());
  for (const game::PaintButton* paint : paints)
    for (float shown : {1.0f, 0.75f, 0.7f}) {
      const platform::Vec3 seen = platform::Vec3(paint->color) * shown;
      EXPECT_GT(glm::distance(seen, platform::Vec3(lift)), 0.25f) << paint->gameObject().path() << " at " << shown;
    }
}

}  // namespace
}  // namespace shipped_garage
