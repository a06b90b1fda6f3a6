#pragma once
// The platform services a running game uses, set up in one call.

#include <memory>

namespace platform {

class ProfileStore;
class World;

// Gives the world its profile store: the values written in a frame are
// handed to it at the end of that frame (the Commit phase), and it is
// flushed when the world ends, after the scenes are torn down. A store set
// before is flushed and replaced.
void installStore(World& world, std::shared_ptr<ProfileStore> store);

// Sets the default services of a new world (input, sound, physics,
// advertising with the simulated provider, reachability, the application,
// screen and render settings, an in-memory profile store unless one is
// installed) and the frame work they need: physics steps in the Physics
// phase, sound playback moves on in the Audio phase, input edges are
// cleared after LateUpdate. A service set before the call is
// kept. Calling it again on the same world does nothing.
void installServices(World& world);

}  // namespace platform
