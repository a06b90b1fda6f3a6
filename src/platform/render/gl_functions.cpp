/*
 * Defines the listed GL pointers and binds them once; later loadGl() calls return the first result
 * without retrying.
 */
#include "platform/render/gl_functions.h"

#include "platform/core/shared_library.h"

namespace platform {

KX_GL_FUNCTIONS(KX_FUNCTION_POINTER)

const std::string& loadGl() {
  static const std::string error =
      SharedLibrary::openAndBind("libOpenGL.so.0", [](SharedLibrary& library) { KX_GL_FUNCTIONS(KX_BIND_FUNCTION) });
  return error;
}

}  // namespace platform
