#pragma once
// Registers the profile behaviours (LoadingLoader, CheatCodeSystem) under
// their class names, for scene files.

namespace platform {
class TypeRegistry;
}

namespace game {
void registerProfileTypes(platform::TypeRegistry& registry);
}
