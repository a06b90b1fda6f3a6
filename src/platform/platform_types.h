#pragma once
// Registration of the platform's behaviour types, one function per folder.

namespace platform {
class TypeRegistry;

void registerPlatformTypes(TypeRegistry& registry);  // all of the below

void registerUiTypes(TypeRegistry& registry);
void registerAudioTypes(TypeRegistry& registry);
void registerRenderTypes(TypeRegistry& registry);
void registerInputTypes(TypeRegistry& registry);
void registerAdsTypes(TypeRegistry& registry);
void registerAppTypes(TypeRegistry& registry);
void registerRacingTypes(TypeRegistry& registry);
}  // namespace platform
