#include "platform/platform_types.h"

#include "platform/anim/animation_events.h"

namespace platform {

void registerPlatformTypes(TypeRegistry& registry) {
  registerUiTypes(registry);
  registerAudioTypes(registry);
  registerRenderTypes(registry);
  registerInputTypes(registry);
  registerAdsTypes(registry);
  registerAppTypes(registry);
  registerRacingTypes(registry);
  registerAnimTypes(registry);
}

}  // namespace platform
