#pragma once
// A system library opened when a feature first needs it, so that a run
// which never opens a window or a sound device never maps GLFW, X11 or
// OpenAL (a headless start stays small).
//
// The library is never closed: its functions may be called until exit.

#include <string>

namespace platform {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);

  // Points `fn` at the library's function `name`; a missing one is noted in
  // error() and leaves `fn` null.
  template <class F>
  void bind(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(find(name));
  }

  // Empty when the library opened and every bound function was found.
  const std::string& error() const { return error_; }

  // Opens `soname` and binds its functions with `bindAll`: empty when every
  // one is found, else why not. Callers keep the answer in a static, so the
  // library is opened once, when first needed.
  template <class BindAll>
  static std::string openAndBind(const char* soname, BindAll bindAll) {
    SharedLibrary library(soname);
    bindAll(library);
    return library.error();
  }

 private:
  void* find(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform

// A table of functions is an X-macro listing their names (X(glClear) ...):
// KX_FUNCTION_POINTER defines a null pointer for each, with the header's
// name and type, and KX_BIND_FUNCTION, inside openAndBind's lambda (whose
// parameter is `library`), points each at the library's own.
#define KX_FUNCTION_POINTER(fn) decltype(&::fn) fn = nullptr;
#define KX_BIND_FUNCTION(fn) library.bind(fn, #fn);
