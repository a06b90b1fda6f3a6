/*
 * Registers no types; the registry passed in is left unchanged.
 */
#include "platform/platform_types.h"
#include "platform/engine/reflection.h"

namespace platform {

void registerAppTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace platform
