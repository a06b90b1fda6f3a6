#pragma once
// Opening the OpenGL library, once, when the first GL context is made.

#include <string>

namespace platform {

// Empty once every GL function the game calls is found, else why not.
// Call it before the first GL call.
const std::string& loadGl();

}  // namespace platform
