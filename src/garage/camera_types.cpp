/*
 * Enters the garage's camera components in the type registry passed in, each under a string
 * spelled like its class, so renaming a class does not change its registered name.
 */
#include "garage/CameraAnimSystem.h"
#include "garage/CameraDragController.h"
#include "garage/CameraSetter.h"
#include "garage/ChangeCamerasPosition.h"
#include "garage/GarageCamera.h"
#include "platform/engine/reflection.h"

namespace game {

void registerCameraTypes(platform::TypeRegistry& registry) {
  registry.add<GarageCamera>("GarageCamera");
  registry.add<CameraDragController>("CameraDragController");
  registry.add<CameraSetter>("CameraSetter");
  registry.add<ChangeCamerasPosition>("ChangeCamerasPosition");
  registry.add<CameraAnimSystem>("CameraAnimSystem");
}

}  // namespace game
