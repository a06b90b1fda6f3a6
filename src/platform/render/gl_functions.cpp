#include "platform/render/gl_functions.h"

#include "platform/core/shared_library.h"

namespace platform {

#define KX_DEFINE_GL(fn) decltype(&::fn) fn = nullptr;
KX_GL_FUNCTIONS(KX_DEFINE_GL)
#undef KX_DEFINE_GL

const std::string& loadGl() {
  static const std::string error = [] {
    SharedLibrary library("libOpenGL.so.0");
#define KX_BIND_GL(fn) library.bind(fn, #fn);
    KX_GL_FUNCTIONS(KX_BIND_GL)
#undef KX_BIND_GL
    return library.error();
  }();
  return error;
}

}  // namespace platform
