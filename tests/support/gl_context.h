#pragma once
// A hidden 3.3-core window for a GL context, and an offscreen framebuffer of
// a known size to draw into and read back. Tests skip when there is no
// display (run them under xvfb-run).

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/gl_library.h"
#include "platform/render/render_target.h"

namespace testing_support {

class GlContext {
 public:
  // An OpenGL 3.3 core context, or with `es` an OpenGL ES 3.0 one.
  explicit GlContext(bool es = false) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      why_ = "no display (run under xvfb-run)";
      return;
    }
    // GLFW starts once and stays up: ending it unloads the GL driver each
    // time, and the leak checker then blames the driver's own allocations.
    static const bool started = glfwInit() == GLFW_TRUE;
    if (!started) {
      why_ = "GLFW could not start";
      return;
    }
    glfwDefaultWindowHints();  // the hints outlive a context: an ES one's would spoil the next
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    if (es) {
      glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
      glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
      glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    if (!platform::loadGl().empty()) {
      why_ = "no OpenGL library (" + platform::loadGl() + ")";
      return;
    }
    window_ = glfwCreateWindow(64, 64, "kx render test", nullptr, nullptr);
    if (!window_) {
      why_ = es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context";
      return;
    }
    glfwMakeContextCurrent(window_);
  }
  ~GlContext() {
    if (!window_) return;
    glfwDestroyWindow(window_);
  }
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool ok() const { return window_ != nullptr; }
  const std::string& why() const { return why_; }

 private:
  GLFWwindow* window_ = nullptr;
  std::string why_;
};

// Colour and depth attachments, bound while it lives.
class Framebuffer {
 public:
  Framebuffer(int width, int height) : complete_(target_.make(width, height)), width_(width), height_(height) {}

  bool complete() const { return complete_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA at a pixel counted from the bottom-left, as screen points are.
  std::array<uint8_t, 4> pixel(int x, int y) const {
    std::array<uint8_t, 4> p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }

 private:
  platform::RenderTarget target_;
  bool complete_;
  int width_, height_;
};

}  // namespace testing_support

#define KX_NEED_GL(ctx) \
  if (!(ctx).ok()) GTEST_SKIP() << "no GL: " << (ctx).why()
