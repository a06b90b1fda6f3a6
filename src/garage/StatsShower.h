#pragma once
// The garage's stat bars: engine, brake, speed and handling of the car on
// show, each as its current value and its upgrade ceiling.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class Slider;
class VehicleSceneManager;
}  // namespace platform

namespace game {

class StatsShower : public platform::Component {
 public:
  platform::Ref<platform::VehicleSceneManager> ZPT;
  platform::Ref<platform::Slider> CurrentEngine;
  platform::Ref<platform::Slider> MaxEngine;
  platform::Ref<platform::Slider> CurrentBrake;
  platform::Ref<platform::Slider> MaxBrake;
  platform::Ref<platform::Slider> CurrentSpeed;
  platform::Ref<platform::Slider> MaxSpeed;
  platform::Ref<platform::Slider> Rul;     // current handling
  platform::Ref<platform::Slider> RulMax;  // handling ceiling

  // Divisors that turn each stat into a 0..1 share of the bar.
  static constexpr float kEngineDivisor = 1000;
  static constexpr float kBrakeDivisor = 6000;
  static constexpr float kSpeedDivisor = 400;
  static constexpr float kHandlingFactor = 2;

  // A bar never looks empty: 0.1 + 0.9 x the share clamped to 0..1 (a
  // negative or unknown share gives 0.1).
  static float barValue(float share);

  void Start() override { UpdateStats(); }
  // Reads the shown car's PlayerVehicle and sets the eight bars.
  void UpdateStats();

  static void reflect(platform::Reflect<StatsShower>& r);
};

}  // namespace game
