#include "profile/types.h"

#include "platform/engine/reflection.h"
#include "profile/cheat_code_system.h"
#include "profile/loading_loader.h"

namespace game {

void registerProfileTypes(platform::TypeRegistry& registry) {
  registry.add<LoadingLoader>("LoadingLoader");
  registry.add<CheatCodeSystem>("CheatCodeSystem");
}

}  // namespace game
