// The drive-mode button: comfort, drift and sport on the player's car, the
// handling preset for every car, and the mode the race starts in.

#include "driving/ModeChanger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/world.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/ui/text.h"
#include "platform/ui/translations.h"
#include "platform/ui/widgets.h"
#include "platform/racing/vehicle_track.h"
#include "platform/store/profile_store.h"
#include "support/test_world.h"

using platform::VehicleController;

namespace {

// A car tagged "Player" with top speed 200 and torque 500, and the mode
// button with its label.
struct DriveScreen : testing_support::TestWorld {
  explicit DriveScreen(int storedMode = 0) {
    if (storedMode) world.store().SetInt("mode", storedMode);
    EXPECT_TRUE(loadSceneText("Road", R"({"objects": [
      {"name": "Car", "tag": "Player", "components": [{"type": "VehicleController", "maxspeed": 200, "maxEngineTorque": 500,
        "useNOS": true}]},
      {"name": "Label", "components": [{"type": "Text", "text": "MODE"}]},
      {"name": "Mode", "components": [{"type": "ModeChanger", "txt": "Label"}]}]})"));
    modes = world.find("Mode")->getComponent<game::ModeChanger>();
    car = world.find("Car")->getComponent<VehicleController>();
    label = world.find("Label")->getComponent<platform::Text>();
  }
  int preset() { return world.service<platform::RacingSettings>().behaviorSelectedIndex; }
  game::ModeChanger* modes = nullptr;
  VehicleController* car = nullptr;
  platform::Text* label = nullptr;
};

struct Expect {
  const char* label;
  int preset;
  float speed, torque;
  bool boost;
};

void expectMode(DriveScreen& t, const Expect& e) {
  EXPECT_EQ(t.label->text, e.label);
  EXPECT_EQ(t.preset(), e.preset);
  EXPECT_FLOAT_EQ(t.car->maxspeed, e.speed);
  EXPECT_FLOAT_EQ(t.car->maxEngineTorque, e.torque);
  EXPECT_EQ(t.car->useNOS, e.boost);
  EXPECT_EQ(t.car->useTurbo, e.boost);
}

const Expect kComfort{"КОМФОРТ", 0, 200, 500, false};
const Expect kDrift{"ДРИФТ", 2, 200, 500, false};
const Expect kSport{"СПОРТ", 3, 260, 650, true};

TEST(DriveModesTest, TheButtonCyclesComfortDriftSportAndBack) {
  DriveScreen t;
  t.frames(2);
  EXPECT_EQ(t.label->text, "MODE");  // the first tenth of a second: the scene's label, the car's own values
  EXPECT_TRUE(t.car->useNOS);
  t.seconds(0.2);
  expectMode(t, kComfort);
  for (const Expect* e : {&kDrift, &kSport, &kComfort}) {
    t.modes->onmodechanged();
    SCOPED_TRACE(e->label);
    expectMode(t, *e);
  }
}

TEST(DriveModesTest, AStoredSportModeStartsInSportAndThePressGivesComfort) {
  DriveScreen t(3);
  t.seconds(0.2);
  expectMode(t, kSport);
  t.modes->onmodechanged();
  expectMode(t, kComfort);
}

TEST(DriveModesTest, APressBeforeTheCarIsFoundChangesOnlyTheHandlingAndLabel) {
  DriveScreen t;
  t.frames(1);
  t.modes->onmodechanged();  // drift, before the car is known
  EXPECT_EQ(t.label->text, "ДРИФТ");
  EXPECT_EQ(t.preset(), 2);
  EXPECT_TRUE(t.car->useNOS);  // untouched yet
  t.seconds(0.2);
  expectMode(t, kDrift);  // applied once found, in the mode current then
}

// The shipped HUD: while comfort or drift has nitro off, the nitro button is
// dimmed and says so in the player's language, naming the mode that has it on.
TEST(DriveModesTest, TheNitroButtonShowsWhenTheModeHasNitroOffAndWhichModeTurnsItOn) {
  const char* const offTexts[] = {"НИТРО ВЫКЛ\n→ СПОРТ", "NITRO OFF\n→ SPORT", "SEM NITRO\n→ ESPORTE",
                                  "SIN NITRO\n→ DEPORTIVO", "NITRO MATI\n→ SPORT"};
  for (int language = 0; language < 5; ++language) {
    SCOPED_TRACE(language);
    testing_support::TestWorld t;
    t.world.store().SetInt("Language", language);
    // The game's shared table of texts, which names the mode in each language.
    std::ifstream table(KX_CONTENT_DIR "/languages.json");
    std::string error;
    ASSERT_TRUE(t.world.service<platform::Translations>().load(platform::Json::parse(table), error)) << error;
    ASSERT_TRUE(t.loadSceneText("Road", R"({"objects": [
      {"name": "Car", "tag": "Player", "components": [{"type": "VehicleController", "maxspeed": 200, "maxEngineTorque": 500}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "HUD", "template": "@race/hud"}]}]})"));
    t.seconds(0.2);
    auto* modes = t.world.find("Canvas/HUD/DriveMode")->getComponent<game::ModeChanger>();
    auto* label = t.world.find("Canvas/HUD/Nitro/Label")->getComponent<platform::Text>();
    auto* button = t.world.find("Canvas/HUD/Nitro")->getComponent<platform::Image>();
    const float alpha = 0.6f;  // the shipped button's own
    for (const char* mode : {"comfort", "drift"}) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(label->text, offTexts[language]);
      EXPECT_LT(button->color.w, alpha);
      modes->onmodechanged();
    }
    EXPECT_EQ(label->text, "NITRO");  // sport
    EXPECT_FLOAT_EQ(button->color.w, alpha);
    EXPECT_TRUE(t.world.find("Car")->getComponent<VehicleController>()->useNOS);
  }
}

// The same car, inputs and seed in each mode: a full-throttle run, then a
// hard right turn on the handbrake. The modes must drive differently, not only read so.
namespace drive {

using platform::Vec3;

struct ModeRun {
  float distance = 0;
  float topSpeed = 0;
  float widestSlip = 0;
};

ModeRun driveInMode(int mode) {
  vehicle_test::DriveTrack t;
  t.world.random().seed(7);
  t.world.store().SetInt("mode", mode);
  t.load(vehicle_test::CarSpec{});
  t.world.find("Car")->setTag("Player");
  t.world.createObject("Mode").addComponent<game::ModeChanger>();
  t.seconds(0.2);
  VehicleController& car = t.car();
  const float startZ = car.transform().position().z;
  ModeRun r;
  car.throttleInput = 1;
  for (int i = 0; i < 250; ++i) {  // 5 s flat out
    t.steps(1);
    r.topSpeed = std::max(r.topSpeed, car.speed());
  }
  car.steerInput = 1;
  car.handbrakeInput = true;
  for (int i = 0; i < 100; ++i) {  // 2 s turning hard on the handbrake
    t.steps(1);
    r.widestSlip = std::max(r.widestSlip, std::fabs(car.slipAngle()));
  }
  r.distance = glm::length(car.transform().position() - Vec3{0, 0, startZ});
  return r;
}

TEST(DriveModesDrivingTest, ComfortDriftAndSportDriveDifferently) {
  const ModeRun comfort = driveInMode(1), drift = driveInMode(2), sport = driveInMode(3);
  EXPECT_GT(sport.topSpeed, comfort.topSpeed + 5) << "sport's extra torque and nitro";
  EXPECT_GT(sport.distance, comfort.distance);
  EXPECT_GT(drift.widestSlip, comfort.widestSlip + 1) << "drift lets the tail out";
  EXPECT_NE(comfort.distance, drift.distance);
}

}  // namespace drive

}  // namespace
