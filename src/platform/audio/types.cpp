#include "platform/platform_types.h"
#include "platform/engine/reflection.h"

namespace platform {

void registerAudioTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace platform
