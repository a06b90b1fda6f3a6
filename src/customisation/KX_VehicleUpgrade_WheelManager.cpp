/*
 * Fits catalogue wheels to a car and keeps the choice in the profile. Initialize starts a sequence
 * that waits one physics step, reads the stored index and passes it to fit; UpdateWheel stores a
 * new index and calls fit directly. The wheel change itself happens only in fit, which needs both
 * a catalogue entry with a wheel and a vehicle controller above the manager.
 */
#include "customisation/KX_VehicleUpgrade_WheelManager.h"

#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/wheel_catalogue.h"
#include "platform/racing/wheel_change.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

platform::VehicleController* KX_VehicleUpgrade_WheelManager::controller() {
  // The controller found is kept; a failed search is repeated on the next call.
  if (!carController) carController = gameObject().getComponentInParent<platform::VehicleController>();
  return carController;
}

void KX_VehicleUpgrade_WheelManager::Initialize() {
  // The set-up initialises its managers as the car becomes active, before
  // the manager's own object is: the car's set-up runs the wait instead,
  // and the wait ends with the car as it would with the manager.
  platform::Component* owner = this;
  if (!gameObject().activeInHierarchy())
    if (auto* setUp = gameObject().getComponentInParent<platform::ModificationApplier>()) owner = setUp;
  owner->StartSequence(wheelCheck(this));
}

// Static and given a Ref, because the sequence may run on the car's set-up and so can outlast the
// manager.
platform::Sequence KX_VehicleUpgrade_WheelManager::wheelCheck(platform::Ref<KX_VehicleUpgrade_WheelManager> self) {
  co_await platform::NextPhysicsStep();
  // The manager may have gone during the wait; nothing of it may be used before this test.
  if (!self) co_return;
  platform::World& w = self->world();
  // Read after the wait, so a wheel chosen in the meantime is the one fitted. The catalogue's size
  // bounds the index.
  const int wheel = readStoredIndex(w.store(), platform::keepKey(self->storedWheel_, wheelKey(platform::carIdentity(self->gameObject()))),
                                    w.service<platform::WheelCatalogue>().wheels.size(), -1, w.log());
  if (wheel != -1) self->fit(wheel);
}

bool KX_VehicleUpgrade_WheelManager::fit(int wheelIndex) {
  const platform::WheelEntry* entry = world().service<platform::WheelCatalogue>().at(wheelIndex);
  // Covers both an index with no entry and an entry whose wheel is not set.
  if (!entry || !entry->wheel) {
    world().log().warning("KX_VehicleUpgrade_WheelManager on '" + platform::carIdentity(gameObject()) + "': there is no wheel " +
                          std::to_string(wheelIndex) + " in the wheel catalogue");
    return false;
  }
  platform::VehicleController* car = controller();
  // Gives up without a log message, unlike a missing wheel.
  if (!car) return false;
  platform::changeWheels(*car, *entry->wheel, true);
  return true;
}

void KX_VehicleUpgrade_WheelManager::UpdateWheel(int wheelIndex) {
  if (!world().service<platform::WheelCatalogue>().at(wheelIndex)) {
    fit(wheelIndex);  // says why
    return;
  }
  const std::string& car = platform::carIdentity(gameObject());
  world().store().SetInt(wheelKey(car), wheelIndex);
  world().store().SetInt(wheelBoughtKey(car, wheelIndex), 1);
  // The result is not needed: the choice is already stored, so if no controller was found, a later
  // Initialize can still fit the wheel.
  fit(wheelIndex);
}

void KX_VehicleUpgrade_WheelManager::reflect(platform::Reflect<KX_VehicleUpgrade_WheelManager>& r) {
  r.field("carController", &KX_VehicleUpgrade_WheelManager::carController)
      .op("Initialize", &KX_VehicleUpgrade_WheelManager::Initialize)
      .op("UpdateWheel", &KX_VehicleUpgrade_WheelManager::UpdateWheel);
}

}  // namespace game
