#include "game/register.h"

#include "platform/engine/reflection.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry) { (void)registry; }

}  // namespace game
