/*
 * Finds the car on show through the registry's active vehicle, and its UIInfos from that object. A
 * null at an earlier step is passed on, so callers need to test only the final result.
 */
#include "garage/UIInfos.h"

#include "platform/engine/game_object.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"

namespace game {

platform::GameObject* shownCar(platform::VehicleSceneManager* registry) {
  if (!registry) registry = platform::VehicleSceneManager::Instance();
  if (!registry || !registry->activePlayerVehicle) return nullptr;
  return &registry->activePlayerVehicle->gameObject();
}

UIInfos* shownCarInfos(platform::VehicleSceneManager* registry) {
  platform::GameObject* car = shownCar(registry);
  return car ? car->getComponent<UIInfos>() : nullptr;
}

}  // namespace game
