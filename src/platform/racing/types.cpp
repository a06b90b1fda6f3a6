#include "platform/platform_types.h"
#include "platform/engine/reflection.h"

namespace platform {

void registerRacingTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace platform
