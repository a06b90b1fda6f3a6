#include "game/register.h"

#include "platform/engine/reflection.h"
#include "profile/types.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry) { registerProfileTypes(registry); }

}  // namespace game
