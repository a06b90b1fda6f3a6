#pragma once
// Whether the window tests can run: a display to open windows on. Outside
// CI a missing display skips them; in CI (which starts Xvfb) it is a failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool haveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

inline bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

// Use at the top of a test body.
#define KX_NEED_DISPLAY()                                                           \
  do {                                                                              \
    if (!haveDisplay()) {                                                           \
      if (inCi()) FAIL() << "no display in CI: run the window tests under xvfb-run"; \
      GTEST_SKIP() << "no display (DISPLAY/WAYLAND_DISPLAY unset): window test skipped"; \
    }                                                                               \
  } while (0)
