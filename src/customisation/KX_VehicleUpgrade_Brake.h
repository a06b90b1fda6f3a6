#pragma once
// The brake upgrade of a car: the brake torque (brakeTorque).
// The family's rules are in graded_upgrade.h.

#include "customisation/graded_upgrade.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "profile/keys.h"

namespace game {

class KX_VehicleUpgrade_Brake : public GradedUpgrade {
 public:
  KX_VehicleUpgrade_Brake() : GradedUpgrade(4000) {}
  KX_VehicleUpgrade_Brake(const KX_VehicleUpgrade_Brake&) = default;

  platform::UpgradeStat stat() const override { return platform::UpgradeStat::Brake; }
  // The level property: writes above 5 are ignored.
  // The level property; writes above 5 are ignored.
  int brakeLevel() const { return level(); }
  void setBrakeLevel(int value) { setLevel(value); }

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Brake>& r) {
    r.field("carController", &KX_VehicleUpgrade_Brake::carController)
        .field("_brakeLevel", &KX_VehicleUpgrade_Brake::level_)
        .field("defBrake", &KX_VehicleUpgrade_Brake::default_)
        .field("maxBrake", &KX_VehicleUpgrade_Brake::ceiling_)
        .op("Initialize", &KX_VehicleUpgrade_Brake::Initialize)
        .op("UpdateStats", &KX_VehicleUpgrade_Brake::UpdateStats);
  }

 protected:
  float carValue(const platform::VehicleController& car) const override { return car.brakeTorque; }
  void setCarValue(platform::VehicleController& car, float value) const override { car.brakeTorque = value; }
  float ceilingOf(const platform::PlayerVehicle& stats) const override { return stats.maxBrakeTorque; }
  std::string levelKey(std::string_view carIdentity) const override { return brakeLevelKey(carIdentity); }
};

}  // namespace game
