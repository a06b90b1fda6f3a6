#pragma once
// Shader programs for the renderer's passes: compiled from the desktop
// sources, or on an OpenGL ES context (WebGL 2) from the same sources with
// the ES header (GlRenderer::esShaderSource). Needs a current context.

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <string>

namespace platform {

// 0 with the compiler's or linker's message in `error` when it fails.
GLuint linkProgram(const char* vertex, const char* fragment, std::string* error);

}  // namespace platform
