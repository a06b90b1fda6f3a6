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
  platform::VehicleSceneManager* ZPT = nullptr;
  platform::Slider* CurrentEngine = nullptr;
  platform::Slider* MaxEngine = nullptr;
  platform::Slider* CurrentBrake = nullptr;
  platform::Slider* MaxBrake = nullptr;
  platform::Slider* CurrentSpeed = nullptr;
  platform::Slider* MaxSpeed = nullptr;
  platform::Slider* Rul = nullptr;     // current handling
  platform::Slider* RulMax = nullptr;  // handling ceiling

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
