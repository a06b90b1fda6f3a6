#include "platform/racing/racing_content.h"

#include "platform/racing/race_rules.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/wheel_catalogue.h"

namespace platform {

bool installRacingContent(World& world) {
  // Settings first: the car templates the catalogue loads name their handling presets.
  bool settings = installRacingSettings(world);
  bool catalogue = installVehicleCatalogue(world);
  bool race = installRaceRules(world);
  bool wheels = installWheelCatalogue(world);
  return catalogue && settings && race && wheels;
}

}  // namespace platform
