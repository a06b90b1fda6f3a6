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

 private:
  void* find(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
