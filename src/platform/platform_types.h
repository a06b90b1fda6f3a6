#pragma once
// Registration of the platform's behaviour types: one list for the layer.

namespace platform {
class TypeRegistry;

void registerPlatformTypes(TypeRegistry& registry);
}  // namespace platform
