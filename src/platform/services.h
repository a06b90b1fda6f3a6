#pragma once
// The platform services a running game uses, set up in one call.

namespace platform {

class World;

// Sets the default services of a new world (input, sound, advertising with
// the simulated provider, reachability, the application, screen and render
// settings) and the frame work they need: sound playback moves on at the
// start of each frame, input edges are cleared at its end. A service set
// before the call is kept. Calling it again on the same world does nothing.
void installServices(World& world);

}  // namespace platform
