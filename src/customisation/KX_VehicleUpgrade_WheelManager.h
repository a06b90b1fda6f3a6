#pragma once
// The car's wheel choice. When the car's set-up initialises it, it waits for
// the next physics step and fits the stored wheel (car identity + "Wheel",
// none stored or -1: the car keeps its own wheels). UpdateWheel fits a
// catalogue wheel, stores it as the choice and marks it bought for the car.

#include <optional>

#include "platform/engine/reflection.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"


namespace game {

class KX_VehicleUpgrade_WheelManager : public platform::CustomisationManager {
 public:
  platform::Ref<platform::VehicleController> carController;

  platform::CustomisationKind kind() const override { return platform::CustomisationKind::Wheel; }
  void Initialize() override;
  // A wheel index outside the catalogue is refused (logged, nothing stored).
  void UpdateWheel(int wheelIndex);

  static void reflect(platform::Reflect<KX_VehicleUpgrade_WheelManager>& r);

 private:
  std::optional<platform::StoreKey> storedWheel_;  // read on every car switch
  static platform::Sequence wheelCheck(platform::Ref<KX_VehicleUpgrade_WheelManager> self);
  bool fit(int wheelIndex);
  platform::VehicleController* controller();
};

}  // namespace game
