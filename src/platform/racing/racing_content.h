#pragma once
// Start-up loading of the racing framework's global assets from content/:
// the vehicle catalogue, the framework settings and the race rules.

namespace platform {

class World;

// Installs both as world services. Each broken file is logged and leaves
// its service as it was; returns false if any was broken.
bool installRacingContent(World& world);

}  // namespace platform
