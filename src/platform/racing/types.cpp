/*
 * Fills the type registry with the racing components and two network components, each under a
 * string equal to its class name. A single call covers them all and keeps no state of its own.
 */
#include "platform/engine/reflection.h"
#include "platform/net/network_components.h"
#include "platform/platform_types.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"

namespace platform {

// The registry is changed in place, so the caller owns it and decides when the names become
// available.
void registerRacingTypes(TypeRegistry& registry) {
  registry.add<VehicleController>("VehicleController");
  registry.add<VehicleSceneManager>("VehicleSceneManager");
  registry.add<PlayerVehicle>("PlayerVehicle");
  registry.add<ModificationApplier>("ModificationApplier");
  registry.add<DestroyWhenSilent>("DestroyWhenSilent");
  // The car templates carry the network stand-ins, so they load with the cars.
  registry.add<NetworkView>("NetworkView");
  registry.add<VehicleNetworkSync>("VehicleNetworkSync");
}

}  // namespace platform
