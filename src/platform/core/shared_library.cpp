/*
 * Loads a library with dlopen and finds its functions by name.
 */
#include "platform/core/shared_library.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : std::string("cannot open ") + soname;
  }
}

void* SharedLibrary::find(const char* name) {
  // After a failed open every lookup gives null and the dlopen error stays.
  if (!handle_) return nullptr;
  void* fn = dlsym(handle_, name);
  if (!fn && error_.empty()) error_ = std::string("missing function ") + name;
  return fn;
}

}  // namespace platform
