/*
 * Carries a car's nitro between the profile and its vehicle controller. Initialize replaces
 * nosState with what the profile says and passes it to the car; UpdateStats goes the other way,
 * giving the current nosState to the car and storing it if true. A level set through setLevel
 * therefore reaches the car only with the next UpdateStats.
 */
#include "customisation/KX_VehicleUpgrade_NOS.h"

#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

platform::VehicleController* KX_VehicleUpgrade_NOS::controller() {
  // Looked up on first use and kept; while no controller is found above the part, each call
  // searches again.
  if (!carController) carController = gameObject().getComponentInParent<platform::VehicleController>();
  return carController;
}

void KX_VehicleUpgrade_NOS::Initialize() {
  platform::VehicleController* car = controller();
  if (!car) return;
  nosState = world().store().HasKey(platform::keepKey(stored_, nosKey(platform::carIdentity(gameObject()))));
  car->useNOS = nosState;
}

void KX_VehicleUpgrade_NOS::UpdateStats() {
  platform::VehicleController* car = controller();
  if (!car) return;
  car->useNOS = nosState;
  // A false state never removes the key: nitro once fitted stays fitted.
  if (nosState) world().store().SetInt(nosKey(platform::carIdentity(gameObject())), 1);
}

void KX_VehicleUpgrade_NOS::reflect(platform::Reflect<KX_VehicleUpgrade_NOS>& r) {
  r.field("carController", &KX_VehicleUpgrade_NOS::carController)
      .field("nosState", &KX_VehicleUpgrade_NOS::nosState)
      .op("Initialize", &KX_VehicleUpgrade_NOS::Initialize)
      .op("UpdateStats", &KX_VehicleUpgrade_NOS::UpdateStats);
}

}  // namespace game
