#include "platform/racing/vehicle_controller.h"

#include "platform/engine/world.h"
#include "platform/racing/vehicle_scene_manager.h"

namespace platform {

void VehicleController::OnDestroy() {
  // A destroyed car must not stay the player vehicle of any registry.
  for (VehicleSceneManager* m : world().findObjectsOfType<VehicleSceneManager>(true)) m->forgetVehicle(this);
}

void VehicleController::reflect(Reflect<VehicleController>& r) {
  r.field("maxEngineTorque", &VehicleController::maxEngineTorque)
      .field("brakeTorque", &VehicleController::brakeTorque)
      .field("steerHelperAngularVelStrength", &VehicleController::steerHelperAngularVelStrength)
      .field("steerHelperLinearVelStrength", &VehicleController::steerHelperLinearVelStrength)
      .field("maxspeed", &VehicleController::maxspeed)
      .field("useNOS", &VehicleController::useNOS)
      .field("useTurbo", &VehicleController::useTurbo)
      .field("lowBeamHeadLightsOn", &VehicleController::lowBeamHeadLightsOn)
      .field("highBeamHeadLightsOn", &VehicleController::highBeamHeadLightsOn)
      .field("canControl", &VehicleController::canControl)
      .field("engineRunning", &VehicleController::engineRunning)
      .op("StartEngine", &VehicleController::StartEngine)
      .op("KillEngine", &VehicleController::KillEngine)
      .op("SetCanControl", &VehicleController::SetCanControl);
}

}  // namespace platform
