// The shipped car templates as driving cars: bodies, colliders, wheels and
// presets that make sense, each car settling on its wheels and driving like
// itself, and display copies that never move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/racing/player_car_input.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/car_model.h"
#include "vehicle_track.h"

using namespace vehicle_test;

namespace {

// The track with the racing content installed, and one catalogue car on it.
struct Showroom : DriveTrack {
  // The throw ends a test at once if the content is missing, before cars() is indexed. The track
  // is loaded with no cars and no settling time, so the car that spawn adds is the first on it.
  Showroom() {
    if (!installRacingContent(world)) throw std::runtime_error("the racing content did not load");
    load(std::vector<CarSpec>{}, 0);
  }
  const std::vector<VehicleEntry>& cars() { return world.service<VehicleCatalogue>().cars; }
  // The index must be below cars().size(). The car starts 0.05 m above the ground, so a test that
  // needs it at rest has to let some time pass first.
  VehicleController& spawn(size_t i, bool engine = true) {
    GameObject* car = VehicleSceneManager::Instance()->SpawnVehicle(cars()[i].playerCar, Vec3(0, 0.05f, 0), identityRotation(),
                                                                    true, true, engine);
    return *car->getComponent<VehicleController>();
  }
};

// The checks run on the catalogue's templates themselves, without spawning or simulating anything.
TEST(VehicleTemplates, EveryCarHasABodyWheelsAPresetAndThePlayersInput) {
  Showroom t;
  ASSERT_EQ(t.cars().size(), 21u);
  const auto& presets = t.world.service<RacingSettings>().behaviors;
  for (const VehicleEntry& entry : t.cars()) {
    SCOPED_TRACE(entry.vehicleName);
    const GameObject& car = *entry.playerCar;
    const auto* body = car.getComponent<Rigidbody>();
    const auto* box = car.getComponent<BoxCollider>();
    const auto* c = car.getComponent<VehicleController>();
    ASSERT_TRUE(body && box && c);
    EXPECT_NE(car.getComponent<PlayerCarInput>(), nullptr);
    EXPECT_GE(body->mass, 1100);
    EXPECT_LE(body->mass, 2200);
    EXPECT_LE(body->drag, 0.05f);
    EXPECT_FALSE(body->isKinematic);
    // A car-sized box that clears the ground when the car rests on its wheels (car origin on the ground).
    EXPECT_GT(box->size.x, 1.6f);
    EXPECT_GT(box->size.z, 3.5f);
    // The underside of the box is its centre height minus half its height. For the test track's
    // own car that is 0.85 - 1.1 / 2 = 0.30 m, well above the 0.15 m limit; a lower box could
    // touch the ground and carry weight meant for the wheels.
    EXPECT_GT(box->center.y - box->size.y / 2, 0.15f);
    EXPECT_GE(findBehaviorPreset(presets, c->behavior.name), 0);
    // The two arrays run in the same order, so a reference wired to the wrong wheel shows up as a
    // name mismatch. Pointers to the references let the loop test that one is set before following
    // it.
    const Ref<GameObject>* wheels[4] = {&c->frontLeftWheel, &c->frontRightWheel, &c->rearLeftWheel, &c->rearRightWheel};
    const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(*wheels[i]) << names[i];
      EXPECT_EQ((*wheels[i])->name(), names[i]);
      EXPECT_TRUE((*wheels[i])->isDescendantOf(car));
    }
  }
}

// zeroToHundred is in seconds and uses timeTo's -1 for "not reached"; stop is in metres.
struct Figures {
  double zeroToHundred = -1;
  float stop = 0;
};

// A new world is built for each car, so nothing left by the previous run, such as its position or
// speed, can affect the next one's figures.
TEST(VehicleTemplates, EveryCarSettlesOnItsWheelsAndDrivesLikeItself) {
  std::vector<Figures> figures;
  size_t count = 0;
  {
    Showroom t;
    count = t.cars().size();
  }
  for (size_t i = 0; i < count; ++i) {
    Showroom t;
    VehicleController& c = t.spawn(i);
    SCOPED_TRACE(t.cars()[i].vehicleName);
    c.gameObject().getComponent<PlayerCarInput>()->setEnabled(false);  // the test drives
    t.seconds(1.5);
    EXPECT_EQ(c.groundedWheels(), 4);
    EXPECT_NEAR(c.transform().position().y, 0, 0.05f);
    EXPECT_LT(std::fabs(c.speed()), 0.5f);
    EXPECT_GT(c.transform().up().y, 0.999f) << "not level";
    Figures f;
    // If 100 km/h is not reached within 30 s the result is -1, which fails the lower bound of 3
    // below.
    f.zeroToHundred = t.timeTo(c, 100, 30);
    c.throttleInput = 0;
    // stoppingDistance sets the speed to 100 km/h (27.8 m/s) itself. The limits of 25 m and 70 m
    // correspond to an average braking of about 15.4 and 5.5 m/s², from v² / 2d.
    f.stop = t.stoppingDistance(c, 100);
    EXPECT_GT(f.zeroToHundred, 3);
    EXPECT_LT(f.zeroToHundred, 16);
    EXPECT_GT(f.stop, 25);
    EXPECT_LT(f.stop, 70);
    // No steering is applied, so sideways drift over the whole acceleration and braking run must
    // stay within half a metre.
    EXPECT_NEAR(c.transform().position().x, 0, 0.5f);
    figures.push_back(f);
  }
  // Cheapest first, dearest last: the dear cars are quicker.
  ASSERT_EQ(figures.size(), count);
  // This depends on the catalogue's order. If the first car took 10 s, the last one would have to
  // take less than 6 s.
  EXPECT_LT(figures.back().zeroToHundred, figures.front().zeroToHundred * 0.6);
  EXPECT_LT(figures.back().stop, figures.front().stop);
}

// The car is spawned with its engine running, so the checks show makeDisplayOnly switching it off.
TEST(VehicleTemplates, ADisplayCopyStaysWhereItIsWhateverThePlayerPresses) {
  Showroom t;
  VehicleController& c = t.spawn(0, true);
  GameObject& car = c.gameObject();
  VehicleController::makeDisplayOnly(car);
  EXPECT_TRUE(car.getComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(car.getComponent<PlayerCarInput>()->enabled());
  EXPECT_FALSE(c.canControl);
  EXPECT_FALSE(c.engineRunning);
  const Vec3 at = car.transform().position();
  Input& input = t.world.service<Input>();
  input.pressKey(Key::W);
  input.pressKey(Key::D);
  t.seconds(2);
  // The comparison is exact on purpose: a kinematic body that nothing moves keeps the very same
  // position over the 100 steps.
  EXPECT_EQ(car.transform().position(), at);
  // A car held in place would pass the position check even if the keys reached it; a zero throttle
  // shows that they did not.
  EXPECT_FLOAT_EQ(c.throttleInput, 0);
  EXPECT_FLOAT_EQ(c.speed(), 0);
}

TEST(VehicleTemplates, MakingATemplateDisplayOnlyLeavesItUnchanged) {
  Showroom t;
  // The catalogue hands out const templates, and the cast is there to try the forbidden call.
  // Later cars are spawned from this object, so a change to it would reach them too.
  GameObject& sedan = const_cast<GameObject&>(*t.cars()[0].playerCar);
  VehicleController::makeDisplayOnly(sedan);
  EXPECT_FALSE(sedan.getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(sedan.getComponent<PlayerCarInput>()->enabled());
  EXPECT_TRUE(t.log().contains("makeDisplayOnly: 'Sedan' is not in a scene; left unchanged"));
}

TEST(VehicleTemplates, EitherBeamLightsTheBodysLamps) {
  Showroom t;
  VehicleController& c = t.spawn(0, true);
  CarBody* body = c.gameObject().getComponentInChildren<CarBody>();
  ASSERT_NE(body, nullptr);
  // The controller's switches reach the body while frames run, so a few frames (0.1 s is five)
  // have to pass before lightsOn is read. The same holds after each switch below.
  t.seconds(0.1f);
  EXPECT_FALSE(body->lightsOn);
  // Each beam is tried alone and put out again before the next, so the high beam cannot pass on
  // light left by the low one.
  for (bool high : {false, true}) {
    SCOPED_TRACE(high ? "high beam" : "low beam");
    (high ? c.highBeamHeadLightsOn : c.lowBeamHeadLightsOn) = true;
    t.seconds(0.1f);
    EXPECT_TRUE(body->lightsOn);
    (high ? c.highBeamHeadLightsOn : c.lowBeamHeadLightsOn) = false;
    t.seconds(0.1f);
    EXPECT_FALSE(body->lightsOn);
  }
}

}  // namespace
