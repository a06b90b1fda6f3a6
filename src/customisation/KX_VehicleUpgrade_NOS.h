#pragma once
// Nitro: fitted once and for ever. The key car identity + "NOS" being there
// (whatever its value) means fitted; it is written with 1 and never removed.

#include <optional>

#include "platform/racing/upgrade_manager.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"

namespace game {

class KX_VehicleUpgrade_NOS : public platform::VehicleUpgradePart {
 public:
  platform::Ref<platform::VehicleController> carController;
  bool nosState = false;

  platform::UpgradeStat stat() const override { return platform::UpgradeStat::NOS; }
  void Initialize() override;
  void UpdateStats() override;
  int level() const override { return nosState ? 1 : 0; }
  void setLevel(int level) override { nosState = level > 0; }

  static void reflect(platform::Reflect<KX_VehicleUpgrade_NOS>& r);

 private:
  platform::VehicleController* controller();
  std::optional<platform::StoreKey> stored_;  // read on every car switch
};

}  // namespace game
