#pragma once
// Start-up of the scene's player car: its four driving stats go back to the
// car's own values (the PlayerVehicle's current ones), then the stored
// upgrades are applied again, so a leftover change (a drive mode's boost)
// is cleared while the player's upgrades stay. Then the car's plates show
// the player's plate: the stored format and number, else the number under
// the car identity + "plate", else the car's default plate.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"


namespace game {

class StatsSetter : public platform::Component {
 public:
  platform::Ref<platform::VehicleSceneManager> ZPT;  // unset: the running registry
  platform::Ref<platform::VehicleController> car;

  void Start() override { SetStats(); }
  void SetStats();
  void SetPlate();

  static void reflect(platform::Reflect<StatsSetter>& r) {
    r.field("ZPT", &StatsSetter::ZPT).field("car", &StatsSetter::car).op("SetStats", &StatsSetter::SetStats).op("SetPlate", &StatsSetter::SetPlate);
  }

 private:
  bool refreshCar();
};

}  // namespace game
