/*
 * Brings the active car in line with its own stats, its upgrades and its stored plate. SetStats
 * does the whole pass and ends in SetPlate, which also works alone. Both take the car from the
 * registry again, so a car switched since the last call is the one changed; with no car they stop
 * after a warning.
 */
#include "customisation/StatsSetter.h"

#include "customisation/AdditionalTuning.h"
#include "customisation/Tuning.h"
#include "customisation/plate_layout.h"
#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

bool StatsSetter::refreshCar() {
  platform::VehicleSceneManager* registry = ZPT ? ZPT.get() : platform::VehicleSceneManager::Instance();
  car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) world().log().warning("StatsSetter: there is no player car");
  return car;
}

void StatsSetter::SetStats() {
  if (!refreshCar()) return;
  platform::GameObject& o = car->gameObject();
  // A car without a PlayerVehicle keeps its controller's values, yet its upgrades and plates are
  // still handled below.
  if (auto* stats = o.getComponent<platform::PlayerVehicle>()) {
    car->maxEngineTorque = stats->currentEngineTorque;
    car->maxspeed = stats->currentSpeed;
    car->brakeTorque = stats->currentBrakeTorque;
    car->steerHelperAngularVelStrength = stats->currentHandlingStrength;
  }
  // The reset would otherwise take the player's bought upgrades away.
  if (auto* upgrades = o.getComponentInChildren<platform::KX_VehicleUpgrade_UpgradeManager>(true)) upgrades->Initialize();
  SetPlate();
}

void StatsSetter::SetPlate() {
  if (!refreshCar()) return;
  platform::GameObject& o = car->gameObject();
  const std::string& id = o.name();
  platform::ProfileStore& store = world().store();
  auto* extra = o.getComponent<AdditionalTuning>();
  // Read first because it is the fallback for the next line: a missing or broken number gives this
  // text, and if that is missing or broken too, DefaultPlate.
  const std::string fallback = readStoredUtf8(store, plateKey(id), extra ? extra->DefaultPlate : "", world().log());
  const std::string number = readStoredUtf8(store, plateNumKey(id), fallback, world().log());
  showPlates(o, readStoredIndex(store, plateTypeKey(id), kPlateFormats, 0, world().log()), number);
}

}  // namespace game
