/*
 * Puts the shown car's current and maximum stats on paired sliders. UpdateStats finds the car
 * through shownCar and scales each stat to a share, then setBar passes that share through barValue
 * before it reaches the slider. The bars keep what the last call wrote, so a changed stat shows
 * only once UpdateStats runs again.
 */
#include "garage/StatsShower.h"

#include <algorithm>

#include "garage/UIInfos.h"
#include "platform/engine/world.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/ui/widgets.h"

namespace game {

namespace {
void setBar(platform::Slider* bar, float share) {
  if (bar) bar->setValue(StatsShower::barValue(share));
}
}  // namespace

float StatsShower::barValue(float share) {
  if (!(share > 0)) return 0.1f;  // also catches NaN
  // An engine torque of 500 over the divisor 1000 is a share of 0.5 and gives 0.55, while 1500 is
  // cut to a share of 1 and gives 1.
  return 0.1f + 0.9f * std::min(share, 1.0f);
}

void StatsShower::UpdateStats() {
  platform::GameObject* car = shownCar(ZPT);
  auto* stats = car ? car->getComponent<platform::PlayerVehicle>() : nullptr;
  if (!stats) {
    world().log().warning("StatsShower: the car on show has no PlayerVehicle; bars left as they were");
    return;
  }
  setBar(CurrentEngine, stats->currentEngineTorque / kEngineDivisor);
  setBar(MaxEngine, stats->maxEngineTorque / kEngineDivisor);
  // Handling is multiplied where the other stats are divided, so a strength of 0.5 already fills
  // the bar.
  setBar(Rul, stats->currentHandlingStrength * kHandlingFactor);
  setBar(RulMax, stats->maxHandlingStrength * kHandlingFactor);
  setBar(CurrentBrake, stats->currentBrakeTorque / kBrakeDivisor);
  setBar(MaxBrake, stats->maxBrakeTorque / kBrakeDivisor);
  setBar(CurrentSpeed, stats->currentSpeed / kSpeedDivisor);
  setBar(MaxSpeed, stats->maxSpeed / kSpeedDivisor);
}

void StatsShower::reflect(platform::Reflect<StatsShower>& r) {
  r.field("ZPT", &StatsShower::ZPT)
      .field("CurrentEngine", &StatsShower::CurrentEngine)
      .field("MaxEngine", &StatsShower::MaxEngine)
      .field("CurrentBrake", &StatsShower::CurrentBrake)
      .field("MaxBrake", &StatsShower::MaxBrake)
      .field("CurrentSpeed", &StatsShower::CurrentSpeed)
      .field("MaxSpeed", &StatsShower::MaxSpeed)
      .field("Rul", &StatsShower::Rul)
      .field("RulMax", &StatsShower::RulMax)
      .op("UpdateStats", &StatsShower::UpdateStats);
}

}  // namespace game
