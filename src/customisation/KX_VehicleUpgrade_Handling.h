#pragma once
// The handling upgrade of a car: both steering assists get the same value; the factory value is the angular one's.
// The family's rules are in graded_upgrade.h.

#include "customisation/graded_upgrade.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "profile/keys.h"

namespace game {

class KX_VehicleUpgrade_Handling : public GradedUpgrade {
 public:
  KX_VehicleUpgrade_Handling() : GradedUpgrade(0.4f) {}
  KX_VehicleUpgrade_Handling(const KX_VehicleUpgrade_Handling&) = default;

  platform::UpgradeStat stat() const override { return platform::UpgradeStat::Handling; }
  // The level property: writes above 5 are ignored.
  // The level property; writes above 5 are ignored.
  int handlingLevel() const { return level(); }
  void setHandlingLevel(int value) { setLevel(value); }

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Handling>& r) {
    r.field("carController", &KX_VehicleUpgrade_Handling::carController)
        .field("_handlingLevel", &KX_VehicleUpgrade_Handling::level_)
        .field("defHandling", &KX_VehicleUpgrade_Handling::default_)
        .field("maxHandling", &KX_VehicleUpgrade_Handling::ceiling_)
        .op("Initialize", &KX_VehicleUpgrade_Handling::Initialize)
        .op("UpdateStats", &KX_VehicleUpgrade_Handling::UpdateStats);
  }

 protected:
  float carValue(const platform::VehicleController& car) const override { return car.steerHelperAngularVelStrength; }
  void setCarValue(platform::VehicleController& car, float value) const override { car.steerHelperAngularVelStrength = value; car.steerHelperLinearVelStrength = value; }
  float ceilingOf(const platform::PlayerVehicle& stats) const override { return stats.maxHandlingStrength; }
  std::string levelKey(std::string_view carIdentity) const override { return handlingLevelKey(carIdentity); }
};

}  // namespace game
