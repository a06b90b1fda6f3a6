#include "game/register.h"

#include "garage/GarageCamera.h"
#include "garage/KX_MainMenuHandler.h"
#include "menus/LoadingScreenSceneLoader.h"
#include "platform/engine/reflection.h"
#include "profile/admanager.h"
#include "profile/types.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry) {
  registerProfileTypes(registry);
  registerAdTypes(registry);
  registerGarageTypes(registry);
  registerCameraTypes(registry);
  registerMenuTypes(registry);
}

}  // namespace game
