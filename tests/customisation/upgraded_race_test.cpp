// The same shipped car in the same race, with the same seed and the same
// pedal inputs, stock and fully upgraded: the upgraded one stops from
// 100 km/h in a shorter distance on the same part-way brake pedal, then
// covers more road in the same time and reaches a higher top speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/race_scene.h"
#include "platform/ui/text_mesh.h"
#include "profile/keys.h"

namespace {

using namespace race_test;

struct RaceRun {
  float stopping = 0;  // metres from 100 km/h to a standstill, on the same part-way pedal
  float distance = 0;  // km the race counted over 20 s flat out from a standstill
  float topSpeed = 0;  // km/h in those 20 s
  std::string plate;   // what the car's front plate shows at the start
};

RaceRun race(bool upgraded) {
  RaceScene r;
  EXPECT_TRUE(installRacingContent(r.world));
  r.t.store().SetInt(std::string(kRaceCarKey), 0);  // the Sedan
  if (upgraded)
    for (const std::string& key : {game::engineLevelKey("Sedan"), game::brakeLevelKey("Sedan"), game::handlingLevelKey("Sedan"),
                                   game::speedLevelKey("Sedan")})
      r.t.store().SetInt(key, 5);
  r.t.store().SetInt(game::plateTypeKey("Sedan"), 5);
  r.t.store().SetString(game::plateNumKey("Sedan"), "09BR777");
  r.world.random().seed(11);
  SceneOptions o;
  o.ground = true;
  o.shippedRace = true;
  EXPECT_TRUE(r.load(o));
  EXPECT_TRUE(r.untilGo());
  RaceRun out;
  if (GameObject* letters = r.car()->find("Plates/F5Front/FirstLetter"))
    out.plate = letters->getComponent<TextMesh>()->text;
  auto& input = r.world.service<Input>();
  auto* car = r.car()->getComponent<VehicleController>();
  const double step = Time::kFixedDeltaTime;
  auto z = [&r] { return r.car()->transform().position().z; };

  // Up to 100 km/h, then a trigger pressed about a third of the way.
  input.setAxis("Vertical", 1);
  for (int i = 0; i < static_cast<int>(30 / step) && car->speed() < 100; ++i) r.t.frames(1, step);
  EXPECT_GE(car->speed(), 100);
  const float brakeAt = z();
  input.setAxis("Vertical", -0.35f);
  for (int i = 0; i < static_cast<int>(30 / step) && car->speed() > 0.5f; ++i) r.t.frames(1, step);
  EXPECT_LE(car->speed(), 0.5f);
  out.stopping = z() - brakeAt;

  // Flat out for 20 s.
  input.setAxis("Vertical", 1);
  const float before = r.figures()->distance;
  for (int i = 0; i < static_cast<int>(20 / step); ++i) {
    r.t.frames(1, step);
    out.topSpeed = std::max(out.topSpeed, car->speed());
  }
  out.distance = r.figures()->distance - before;
  return out;
}

TEST(UpgradedRace, TheFullyUpgradedCarBeatsItsStockSelf) {
  const RaceRun stock = race(false);
  const RaceRun tuned = race(true);
  EXPECT_GT(stock.distance, 0.3f);
  EXPECT_GT(tuned.distance, stock.distance * 1.05f) << stock.distance << " km vs " << tuned.distance << " km";
  EXPECT_GT(tuned.topSpeed, stock.topSpeed + 20) << stock.topSpeed << " vs " << tuned.topSpeed << " km/h";
  EXPECT_LT(tuned.stopping, stock.stopping * 0.85f) << stock.stopping << " m vs " << tuned.stopping << " m";
  // The race's start-up shows the player's plate on the car.
  EXPECT_EQ(tuned.plate, "09-BR-777");
}

}  // namespace
