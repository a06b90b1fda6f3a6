#pragma once
// The vehicle controller's scene registry: spawns cars from their templates
// and names the player's car. Game behaviours reach it through a scene
// reference or VehicleSceneManager::Instance().

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {

class VehicleController;

class VehicleSceneManager : public Component {
 public:
  // The car the player drives (in the garage: the car on show). Cleared
  // when that car is destroyed.
  Ref<VehicleController> activePlayerVehicle;

  // The registry of the running world: the first one in the loaded scenes,
  // active or not, else a new one on an object of the active scene.
  // Null only when no world is running.
  static VehicleSceneManager* Instance();

  // A copy of `carTemplate` placed at position/rotation as a root of the
  // active scene, with the controllable and engine flags set on its
  // controller; registered as the player vehicle only when asked. Null
  // (and a log line) for a missing template.
  GameObject* SpawnVehicle(const GameObject* carTemplate, Vec3 position, Quat rotation, bool registerAsPlayer,
                           bool isControllable, bool engineRunning);

  // Makes `vehicle` the player vehicle and sets its flags.
  void RegisterPlayerVehicle(VehicleController* vehicle, bool isControllable, bool engineRunning);
  // Makes `vehicle` the player vehicle, keeping its flags.
  void RegisterPlayerVehicle(VehicleController* vehicle);
  void DeRegisterPlayerVehicle() { activePlayerVehicle = nullptr; }

  // Takes the network view and network sync components off a car, wherever
  // they sit in its tree: they stop at once and are destroyed at the end of
  // the frame. For display cars that must never talk to a room.
  static void removeNetworkComponents(GameObject& vehicle);

  // Called by a car as it is destroyed.
  void forgetVehicle(const VehicleController* vehicle);

  static void reflect(Reflect<VehicleSceneManager>& r);

 private:
  // Scene-callable form of RegisterPlayerVehicle(vehicle).
  void RegisterPlayerVehicleOp(VehicleController* vehicle) { RegisterPlayerVehicle(vehicle); }
};

}  // namespace platform
