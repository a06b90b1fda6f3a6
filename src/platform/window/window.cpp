/*
 * Runs the game's one desktop window through GLFW and ties it to a world's services. Callbacks
 * registered by open find their Window through GLFW's user pointer and hand each event to Impl's
 * WindowInput, which exists only once attach has been called. pollEvents drives the frame: it lets
 * the callbacks run, feeds the gamepad, then applies the full-screen and vertical sync settings
 * the game has changed. The pixel readers work on the back buffer, so they belong after the draw
 * and before swapBuffers.
 */
#include "platform/window/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstring>
#include <vector>

#include "platform/core/shared_library.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_functions.h"
#include "platform/render/render_settings.h"
#include "platform/window/gamepad.h"
#include "platform/window/window_input.h"

// Only the PNG writer, private to this file so the other modules may use stb too.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

namespace {
// GLFW's functions, looked up in libglfw when the first window opens (a
// headless run never maps it, nor X11). Inside this namespace these pointers
// stand in for the header's functions of the same names.
#define KX_GLFW_FUNCTIONS(X)                                                                                     \
  X(glfwCreateWindow) X(glfwDefaultWindowHints) X(glfwDestroyWindow) X(glfwGetCursorPos)                        \
  X(glfwGetFramebufferSize) X(glfwGetGamepadState) X(glfwGetPrimaryMonitor) X(glfwGetVideoMode)                \
  X(glfwGetWindowAttrib) X(glfwGetWindowPos) X(glfwGetWindowSize) X(glfwGetWindowUserPointer) X(glfwInit)      \
  X(glfwJoystickIsGamepad) X(glfwMakeContextCurrent) X(glfwPollEvents) X(glfwSetCharCallback)                  \
  X(glfwSetCursorPosCallback) X(glfwSetErrorCallback) X(glfwSetFramebufferSizeCallback) X(glfwSetKeyCallback)  \
  X(glfwSetMouseButtonCallback) X(glfwSetScrollCallback) X(glfwSetWindowFocusCallback) X(glfwSetWindowMonitor) \
  X(glfwSetWindowShouldClose) X(glfwSetWindowSize) X(glfwSetWindowUserPointer) X(glfwSwapBuffers)              \
  X(glfwSwapInterval) X(glfwTerminate) X(glfwWindowHint) X(glfwWindowShouldClose)
// The list is expanded twice, here for the pointers and in loadGlfw to bind them, so a GLFW
// function newly used in this file has to be added to it.
KX_GLFW_FUNCTIONS(KX_FUNCTION_POINTER)

// Empty once GLFW is loaded, else why it is not.
const std::string& loadGlfw() {
  // A function-local static, so the library is looked up once per process and later calls return
  // the same result, a failure included.
  static const std::string error =
      SharedLibrary::openAndBind("libglfw.so.3", [](SharedLibrary& library) { KX_GLFW_FUNCTIONS(KX_BIND_FUNCTION) });
  return error;
}

// GLFW reports errors through one global callback; the last one explains a
// failed open.
std::string& lastGlfwError() {
  static std::string error;
  return error;
}
void onGlfwError(int, const char* description) { lastGlfwError() = description ? description : "unknown GLFW error"; }
}  // namespace

// Kept out of the header so that code including window.h needs no GLFW types.
struct Window::Impl {
  GLFWwindow* window = nullptr;
  World* world = nullptr;
  std::unique_ptr<WindowInput> input;
  GamepadFeed gamepad;
  bool feedInput = true;
  bool fullScreen = false;
  // Where leaving full screen returns to. open stores the requested size here even when it starts
  // in full screen; the position stays 0, 0 until a switch to full screen records one.
  int windowedX = 0, windowedY = 0, windowedW = 1280, windowedH = 720;
  int swapInterval = -1;  // unknown until first set

  // Valid only after open has set the user pointer, which it does before registering any callback.
  static Window& of(GLFWwindow* w) { return *static_cast<Window*>(glfwGetWindowUserPointer(w)); }

  // Cursor positions come in window coordinates while Screen counts framebuffer pixels, and the
  // two can differ: on a scaled display a 1280x720 window may have a 2560x1440 framebuffer. The
  // input therefore gets both sizes.
  void updateSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &pw, &ph);
    if (input) input->setSizes(ww, wh, pw, ph);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { close(); }

// An already open window is closed first. Both libraries must be loaded before the first GLFW
// call, because the pointers lead nowhere until then.
bool Window::open(const WindowSettings& settings, std::string* error) {
  close();
  auto fail = [&](const std::string& what) {
    if (error) *error = what + (lastGlfwError().empty() ? "" : ": " + lastGlfwError());
    return false;
  };
  if (!loadGlfw().empty()) return fail("no window library (" + loadGlfw() + ")");
  if (!loadGl().empty()) return fail("no OpenGL library (" + loadGl() + ")");
  // Drops the message of an earlier attempt. The callback is set before glfwInit, which GLFW
  // allows, so that a failed start is explained too.
  lastGlfwError().clear();
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) return fail("no display");
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  GLFWmonitor* monitor = settings.fullScreen ? glfwGetPrimaryMonitor() : nullptr;
  int w = settings.width, h = settings.height;
  // Full screen takes the monitor's current mode, so the display does not change resolution and
  // the requested size is ignored for now. With no primary monitor the window opens windowed at
  // the requested size.
  if (monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    w = mode->width;
    h = mode->height;
  }
  GLFWwindow* win = glfwCreateWindow(w, h, settings.title.c_str(), monitor, nullptr);
  // impl_->window is still null here, so close() would not end GLFW; it has to be done on the
  // spot. The error text is our own copy and outlives the terminate.
  if (!win) {
    glfwTerminate();
    return fail("no OpenGL 3.3 core context");
  }
  impl_->window = win;
  impl_->fullScreen = monitor != nullptr;
  impl_->windowedW = settings.width;
  impl_->windowedH = settings.height;
  glfwSetWindowUserPointer(win, this);
  glfwMakeContextCurrent(win);

  glfwSetFramebufferSizeCallback(win, [](GLFWwindow* gw, int fw, int fh) { Impl::of(gw).onFramebufferResized(fw, fh); });
  glfwSetKeyCallback(win, [](GLFWwindow* gw, int key, int, int action, int) { Impl::of(gw).onKey(key, action); });
  glfwSetCursorPosCallback(win, [](GLFWwindow* gw, double x, double y) {
    Impl& impl = *Impl::of(gw).impl_;
    if (impl.input && impl.feedInput) impl.input->cursorMoved(x, y);
  });
  glfwSetMouseButtonCallback(win, [](GLFWwindow* gw, int button, int action, int) {
    Impl& impl = *Impl::of(gw).impl_;
    if (!impl.input || !impl.feedInput) return;
    // A press can come before any motion (the window just appeared under the cursor).
    double x = 0, y = 0;
    glfwGetCursorPos(gw, &x, &y);
    impl.input->cursorMoved(x, y);
    impl.input->mouseButton(button, action);
  });
  glfwSetCharCallback(win, [](GLFWwindow* gw, unsigned codepoint) {
    Impl& impl = *Impl::of(gw).impl_;
    if (impl.input && impl.feedInput) impl.input->character(codepoint);
  });
  glfwSetScrollCallback(win, [](GLFWwindow* gw, double, double dy) {
    Impl& impl = *Impl::of(gw).impl_;
    if (impl.input && impl.feedInput) impl.input->scrolled(dy);
  });
  glfwSetWindowFocusCallback(win, [](GLFWwindow* gw, int focused) {
    Impl& impl = *Impl::of(gw).impl_;
    if (!focused && impl.input && impl.feedInput) impl.input->focusLost();
  });
  return true;
}

bool Window::isOpen() const { return impl_->window != nullptr; }

// Does nothing without a window, so the destructor and open can both call it freely. The world
// stays set but the input is dropped, so a reopened window needs attach again before it feeds
// events.
void Window::close() {
  if (!impl_->window) return;
  glfwDestroyWindow(impl_->window);
  impl_->window = nullptr;
  impl_->input.reset();
  glfwTerminate();
}

// Keeps a pointer to the world, which must outlive its use here. The sizes are pushed at once
// because the resize callback reports only later changes, and the input is made first because
// updateSizes skips a missing one.
void Window::attach(World& world) {
  impl_->world = &world;
  impl_->input = std::make_unique<WindowInput>(world);
  if (!impl_->window) return;
  impl_->updateSizes();
  world.service<Screen>().setSize(pixelWidth(), pixelHeight());
  world.service<Screen>().fullScreen = impl_->fullScreen;
}

void Window::setFeedInput(bool feed) { impl_->feedInput = feed; }

void Window::pollEvents() {
  if (!impl_->window) return;
  // The callbacks run inside this call, so this frame's events have reached the input before its
  // frame() below.
  glfwPollEvents();
  World* world = impl_->world;
  if (!world) return;
  if (impl_->input && impl_->feedInput) impl_->input->frame();
  if (impl_->feedInput) {
    GLFWgamepadstate pad;
    GamepadState state;
    // pad is filled only when both calls succeed, and is read only then.
    const bool connected = glfwJoystickIsGamepad(GLFW_JOYSTICK_1) && glfwGetGamepadState(GLFW_JOYSTICK_1, &pad);
    if (connected) {
      for (size_t i = 0; i < state.axes.size(); ++i) state.axes[i] = pad.axes[i];
      for (size_t i = 0; i < state.buttons.size(); ++i) state.buttons[i] = pad.buttons[i] == GLFW_PRESS;
    }
    impl_->gamepad.update(world->service<Input>(), connected ? &state : nullptr);
  }
  // Full screen comes before the swap interval: setFullScreen resets the stored interval to -1, so
  // the check below sets it again in the same poll.
  const Screen& screen = world->service<Screen>();
  if (screen.fullScreen != impl_->fullScreen) setFullScreen(screen.fullScreen);
  // Zero and negative counts both give 0, no waiting; 2 waits for two refreshes per swap.
  const int interval = world->service<QualitySettings>().vSyncCount > 0 ? world->service<QualitySettings>().vSyncCount : 0;
  if (interval != impl_->swapInterval) {
    glfwSwapInterval(interval);
    impl_->swapInterval = interval;
  }
}

void Window::swapBuffers() {
  if (impl_->window) glfwSwapBuffers(impl_->window);
}

bool Window::closeRequested() const { return impl_->window && glfwWindowShouldClose(impl_->window); }

// Only raises the flag closeRequested reads; the window stays open until close().
void Window::requestClose() {
  if (impl_->window) glfwSetWindowShouldClose(impl_->window, GLFW_TRUE);
}

void Window::requestSize(int width, int height) {
  if (impl_->window) glfwSetWindowSize(impl_->window, width, height);
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  if (impl_->window) glfwGetFramebufferSize(impl_->window, &w, &h);
  return w;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  if (impl_->window) glfwGetFramebufferSize(impl_->window, &w, &h);
  return h;
}

int Window::contextMajor() const { return impl_->window ? glfwGetWindowAttrib(impl_->window, GLFW_CONTEXT_VERSION_MAJOR) : 0; }
int Window::contextMinor() const { return impl_->window ? glfwGetWindowAttrib(impl_->window, GLFW_CONTEXT_VERSION_MINOR) : 0; }
bool Window::coreProfile() const {
  return impl_->window && glfwGetWindowAttrib(impl_->window, GLFW_OPENGL_PROFILE) == GLFW_OPENGL_CORE_PROFILE;
}
bool Window::fullScreen() const { return impl_->fullScreen; }

int Window::swapInterval() const { return impl_->swapInterval; }

// The windowed place and size are saved before the switch, since afterwards GLFW would report the
// full-screen ones. Without a monitor nothing changes.
void Window::setFullScreen(bool on) {
  Impl& m = *impl_;
  if (!m.window || on == m.fullScreen) return;
  if (on) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return;
    glfwGetWindowPos(m.window, &m.windowedX, &m.windowedY);
    glfwGetWindowSize(m.window, &m.windowedW, &m.windowedH);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    glfwSetWindowMonitor(m.window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(m.window, nullptr, m.windowedX, m.windowedY, m.windowedW, m.windowedH, 0);
  }
  m.fullScreen = on;
  // Leaving or entering full screen resets the swap interval on some drivers.
  m.swapInterval = -1;
  // pollEvents follows Screen, so without this a direct call would be undone at the next poll.
  if (m.world) m.world->service<Screen>().fullScreen = on;
}

// Screen takes the size passed in, so it is updated even when no window is open.
void Window::onFramebufferResized(int width, int height) {
  if (impl_->window) impl_->updateSizes();
  if (impl_->world) impl_->world->service<Screen>().setSize(width, height);
}

// F11 only flips the wish in Screen; the next check in pollEvents makes the switch. It works with
// input feeding off, and a held key's repeats are ignored so the mode does not flicker.
void Window::onKey(int glfwKey, int action) {
  if (glfwKey == GLFW_KEY_F11 && action == GLFW_PRESS && impl_->world) {
    Screen& screen = impl_->world->service<Screen>();
    screen.fullScreen = !screen.fullScreen;
  }
  if (impl_->input && impl_->feedInput) impl_->input->key(glfwKey, action);
}

void Window::clear(Vec4 c) {
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> Window::readPixels() const {
  const int w = pixelWidth(), h = pixelHeight();
  if (!impl_->window || w <= 0 || h <= 0) return {};
  // The cast comes first so the product is computed in size_t rather than int.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, as the buffer is sized. At the default alignment of 4, a row
  // 1366 pixels wide would take 4100 bytes instead of 4098 and the read would run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

void Window::position(int* x, int* y) const {
  int px = 0, py = 0;
  if (impl_->window) glfwGetWindowPos(impl_->window, &px, &py);
  if (x) *x = px;
  if (y) *y = py;
}

bool Window::saveScreenshot(const std::string& path, std::string* error) const {
  const int w = pixelWidth(), h = pixelHeight();
  const std::vector<unsigned char> pixels = readPixels();
  // Also the case for a framebuffer of zero size, such as a minimised window may have.
  if (pixels.empty()) {
    if (error) *error = "no window to read";
    return false;
  }
  // GL reads bottom row first; a PNG starts at the top.
  const size_t row = static_cast<size_t>(w) * 3;
  std::vector<unsigned char> flipped(pixels.size());
  // With h = 720, output row 0 copies GL row 719 and output row 719 copies GL row 0.
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(h - 1 - y) * row], row);
  if (!stbi_write_png(path.c_str(), w, h, 3, flipped.data(), static_cast<int>(row))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform
