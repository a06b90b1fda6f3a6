/*
 * Adds LoadingLoader and CheatCodeSystem to the registry it is given, each keyed by a string equal
 * to its class name.
 */
#include "profile/types.h"

#include "platform/engine/reflection.h"
#include "profile/CheatCodeSystem.h"
#include "profile/LoadingLoader.h"

namespace game {

void registerProfileTypes(platform::TypeRegistry& registry) {
  registry.add<LoadingLoader>("LoadingLoader");
  registry.add<CheatCodeSystem>("CheatCodeSystem");
}

}  // namespace game
