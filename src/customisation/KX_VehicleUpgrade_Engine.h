#pragma once
// The engine upgrade of a car: the engine torque (maxEngineTorque).
// The family's rules are in graded_upgrade.h.

#include "customisation/graded_upgrade.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "profile/keys.h"

namespace game {

class KX_VehicleUpgrade_Engine : public GradedUpgrade {
 public:
  KX_VehicleUpgrade_Engine() : GradedUpgrade(750) {}
  KX_VehicleUpgrade_Engine(const KX_VehicleUpgrade_Engine&) = default;

  platform::UpgradeStat stat() const override { return platform::UpgradeStat::Engine; }
  // The level property: writes above 5 are ignored.
  // The level property; writes above 5 are ignored.
  int engineLevel() const { return level(); }
  void setEngineLevel(int value) { setLevel(value); }

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Engine>& r) {
    r.field("carController", &KX_VehicleUpgrade_Engine::carController)
        .field("_engineLevel", &KX_VehicleUpgrade_Engine::level_)
        .field("defEngine", &KX_VehicleUpgrade_Engine::default_)
        .field("maxEngine", &KX_VehicleUpgrade_Engine::ceiling_)
        .op("Initialize", &KX_VehicleUpgrade_Engine::Initialize)
        .op("UpdateStats", &KX_VehicleUpgrade_Engine::UpdateStats);
  }

 protected:
  float carValue(const platform::VehicleController& car) const override { return car.maxEngineTorque; }
  void setCarValue(platform::VehicleController& car, float value) const override { car.maxEngineTorque = value; }
  float ceilingOf(const platform::PlayerVehicle& stats) const override { return stats.maxEngineTorque; }
  std::string levelKey(std::string_view carIdentity) const override { return engineLevelKey(carIdentity); }
};

}  // namespace game
