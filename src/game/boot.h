#pragma once
// Start-up shared by the game runner, the tests and the benchmarks: every
// behaviour type registered, the platform services installed, the global
// assets (vehicle catalogue, racing settings) loaded and the scenes of
// content/scenes.json registered in build order.

#include <string>

namespace platform {
class World;
}

namespace game {

// Returns false, with the reason in the world's log, if the content is broken.
bool boot(platform::World& world, const std::string& contentDir);

// The first scene of the build order (the boot scene).
std::string firstScene(platform::World& world);

}  // namespace game
