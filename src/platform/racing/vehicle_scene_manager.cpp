/*
 * Creates cars from templates, remembers which one the player drives, and strips networking from
 * display cars. Instance() finds or makes the one registry that a world keeps in its slot.
 * SpawnVehicle copies a template, sets the control and engine flags, then may hand the new
 * controller to RegisterPlayerVehicle, which stores it in activePlayerVehicle. That reference is
 * the registry's shared state: registering overwrites it, deregistering clears it, and
 * forgetVehicle clears it when the car it names goes away.
 */
#include "platform/racing/vehicle_scene_manager.h"

#include <vector>

#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

namespace {
void setFlags(VehicleController& car, bool isControllable, bool engineRunning) {
  car.SetCanControl(isControllable);
  if (engineRunning)
    car.StartEngine();
  else
    car.KillEngine();
}
}  // namespace

// The comparison matters: a car destroyed after the player has moved to another one must not clear
// the newer choice.
void VehicleSceneManager::forgetVehicle(const VehicleController* vehicle) {
  if (activePlayerVehicle.get() == vehicle) activePlayerVehicle = nullptr;
}

VehicleSceneManager* VehicleSceneManager::Instance() {
  World* w = World::current();
  if (!w) return nullptr;
  // Kept in the world's slot: a car switch must not walk the whole scene.
  if (auto* kept = w->instance<VehicleSceneManager>()) return kept;
  // The search takes inactive objects too, so a registry that is switched off in the scene is used
  // rather than doubled by a new one.
  auto* found = w->findObjectOfType<VehicleSceneManager>(true);
  if (!found) found = &w->createObject("Vehicle Scene Manager").addComponent<VehicleSceneManager>();
  w->setInstance(found);
  return found;
}

// The returned object is not proof of a drivable car: a template without a controller on its root
// still yields its copy, with no flags set and nothing registered, even when registerAsPlayer is
// true.
GameObject* VehicleSceneManager::SpawnVehicle(const GameObject* carTemplate, Vec3 position, Quat rotation,
                                              bool registerAsPlayer, bool isControllable, bool engineRunning) {
  World* w = gameObject().world();
  if (!w) return nullptr;  // a registry inside a template never runs
  if (!carTemplate) {
    w->log().error("SpawnVehicle: no car template given");
    return nullptr;
  }
  GameObject& car = w->instantiate(*carTemplate, position, rotation);
  auto* controller = car.getComponent<VehicleController>();
  if (!controller) {
    w->log().warning("SpawnVehicle: '" + car.name() + "' has no VehicleController on its root");
    return &car;
  }
  // Flags go first, so the car already has its control and engine state when it becomes the active
  // one.
  setFlags(*controller, isControllable, engineRunning);
  if (registerAsPlayer) RegisterPlayerVehicle(controller);
  return &car;
}

void VehicleSceneManager::RegisterPlayerVehicle(VehicleController* vehicle, bool isControllable, bool engineRunning) {
  // A null vehicle must leave before setFlags, which dereferences it; the one-argument overload
  // logs the error and keeps the current player vehicle.
  if (!vehicle) return RegisterPlayerVehicle(vehicle);  // logs
  setFlags(*vehicle, isControllable, engineRunning);
  RegisterPlayerVehicle(vehicle);
}

void VehicleSceneManager::RegisterPlayerVehicle(VehicleController* vehicle) {
  if (!vehicle) {
    if (World* w = gameObject().world()) w->log().error("RegisterPlayerVehicle: no vehicle given");
    return;
  }
  activePlayerVehicle = vehicle;
}

void VehicleSceneManager::removeNetworkComponents(GameObject& vehicle) {
  World* w = vehicle.world();
  if (!w) {
    // A template: changing it would change every car made from it later.
    if (World* cur = World::current())
      cur->log().warning("removeNetworkComponents: '" + vehicle.name() + "' is not in a scene; left unchanged");
    return;
  }
  // Sync components first: they send through the views.
  std::vector<Component*> doomed;
  // Both lists are gathered before anything is destroyed, and doomed keeps their order, so no sync
  // component is still enabled when its view is switched off.
  std::vector<VehicleNetworkSync*> syncs;
  std::vector<NetworkView*> views;
  vehicle.getComponentsInChildren(syncs, true);
  vehicle.getComponentsInChildren(views, true);
  doomed.insert(doomed.end(), syncs.begin(), syncs.end());
  doomed.insert(doomed.end(), views.begin(), views.end());
  for (Component* c : doomed) {
    c->setEnabled(false);  // stops now; the destroy waits for the end of the frame
    w->destroy(c);
  }
}

// The registering op binds to RegisterPlayerVehicleOp because RegisterPlayerVehicle is overloaded,
// and its bare address would not name one function.
void VehicleSceneManager::reflect(Reflect<VehicleSceneManager>& r) {
  r.field("activePlayerVehicle", &VehicleSceneManager::activePlayerVehicle)
      .op("RegisterPlayerVehicle", &VehicleSceneManager::RegisterPlayerVehicleOp)
      .op("DeRegisterPlayerVehicle", &VehicleSceneManager::DeRegisterPlayerVehicle);
}

}  // namespace platform
