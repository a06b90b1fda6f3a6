#include "platform/engine/reflection.h"
#include "platform/platform_types.h"
#include "platform/ui/text.h"

namespace platform {

void registerUiTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<InputField>("InputField");
}

}  // namespace platform
