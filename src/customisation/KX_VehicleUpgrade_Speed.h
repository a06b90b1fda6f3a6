#pragma once
// The top speed upgrade of a car: the top speed (maxspeed).
// The family's rules are in graded_upgrade.h.

#include "customisation/graded_upgrade.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "profile/keys.h"

namespace game {

class KX_VehicleUpgrade_Speed : public GradedUpgrade {
 public:
  KX_VehicleUpgrade_Speed() : GradedUpgrade(280) {}
  KX_VehicleUpgrade_Speed(const KX_VehicleUpgrade_Speed&) = default;

  platform::UpgradeStat stat() const override { return platform::UpgradeStat::Speed; }
  // The level property: writes above 5 are ignored.
  // The level property; writes above 5 are ignored.
  int speedLevel() const { return level(); }
  void setSpeedLevel(int value) { setLevel(value); }

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Speed>& r) {
    r.field("carController", &KX_VehicleUpgrade_Speed::carController)
        .field("_speedLevel", &KX_VehicleUpgrade_Speed::level_)
        .field("defSpeed", &KX_VehicleUpgrade_Speed::default_)
        .field("maxSpeed", &KX_VehicleUpgrade_Speed::ceiling_)
        .op("Initialize", &KX_VehicleUpgrade_Speed::Initialize)
        .op("UpdateStats", &KX_VehicleUpgrade_Speed::UpdateStats);
  }

 protected:
  float carValue(const platform::VehicleController& car) const override { return car.maxspeed; }
  void setCarValue(platform::VehicleController& car, float value) const override { car.maxspeed = value; }
  float ceilingOf(const platform::PlayerVehicle& stats) const override { return stats.maxSpeed; }
  std::string levelKey(std::string_view carIdentity) const override { return speedLevelKey(carIdentity); }
};

}  // namespace game
