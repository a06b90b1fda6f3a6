#pragma once
// Registers every behaviour type of the game with the type registry, so
// scene files can use them.

namespace platform {
class TypeRegistry;
}

namespace game {
void registerGameTypes(platform::TypeRegistry& registry);
}
