#include "game/register.h"

#include "platform/engine/reflection.h"
#include "menus/LoadingScreenSceneLoader.h"
#include "profile/types.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry) {
  registerProfileTypes(registry);
  registerMenuTypes(registry);
}

}  // namespace game
