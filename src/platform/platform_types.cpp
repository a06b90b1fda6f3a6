#include "platform/platform_types.h"

namespace platform {

void registerPlatformTypes(TypeRegistry& registry) {
  registerUiTypes(registry);
  registerAudioTypes(registry);
  registerRenderTypes(registry);
  registerInputTypes(registry);
  registerAdsTypes(registry);
  registerAppTypes(registry);
  registerRacingTypes(registry);
}

}  // namespace platform
