#include "platform/racing/racing_content.h"

#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"

namespace platform {

bool installRacingContent(World& world) {
  bool catalogue = installVehicleCatalogue(world);
  bool settings = installRacingSettings(world);
  return catalogue && settings;
}

}  // namespace platform
