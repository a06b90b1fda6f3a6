#pragma once
// The desktop window: a GLFW window with an OpenGL 3.3 core context
// (forward compatible; the drawing code keeps to what OpenGL ES 3.0 also
// has). GLFW and GL stay inside this module and the renderer: the game sees
// the Input, Screen and QualitySettings services only.
//
// Once attached to a world the window feeds its Input (mouse as touch 0,
// keys, the first gamepad), keeps Screen's size at the framebuffer's, and
// follows Screen::fullScreen (F11 toggles it) and QualitySettings::vSyncCount.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class World;

struct WindowSettings {
  std::string title = "KX Racing";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
};

// The sky the game clears to until the renderer draws the scene: whole
// bytes over 255, so a screenshot reads back exactly (110, 160, 220).
constexpr Vec4 kSkyColour{110 / 255.0f, 160 / 255.0f, 220 / 255.0f, 1};

// One window per process: GLFW is started by open and ended by close.
class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current. False, with one line in
  // *error, when there is no display or no 3.3 core context to be had.
  bool open(const WindowSettings& settings, std::string* error);
  bool isOpen() const;
  void close();

  // Events go to this world's services from now on; Screen takes the
  // framebuffer's size and the window's full-screen state.
  void attach(World& world);
  // Off: events are still taken (the window stays responsive) but not fed
  // to Input, e.g. while a scenario plays the input.
  void setFeedInput(bool feed);

  // Takes the pending events, the gamepad and the settings that changed.
  void pollEvents();
  void swapBuffers();
  // The user closed the window (or requestClose was called).
  bool closeRequested() const;
  void requestClose();
  // Asks for a new client size; Screen follows when the framebuffer does.
  void requestSize(int width, int height);

  int pixelWidth() const;
  int pixelHeight() const;
  int contextMajor() const;
  int contextMinor() const;
  bool coreProfile() const;
  bool fullScreen() const;
  void setFullScreen(bool on);
  // The buffer-swap interval in force (0: no vertical sync); -1 before the first poll.
  int swapInterval() const;

  // Handlers of the GLFW callbacks, public so a test can drive them.
  void onFramebufferResized(int width, int height);
  void onKey(int glfwKey, int action);

  // Clears the default framebuffer to a colour.
  static void clear(Vec4 colour);
  // The default framebuffer's back buffer (what the frame drew, before the
  // swap) as a PNG, top row first. False with *error on failure.
  bool saveScreenshot(const std::string& path, std::string* error) const;
  // The same back buffer as RGB bytes, bottom row first (as screen pixels
  // count); empty without a window.
  std::vector<unsigned char> readPixels() const;
  // The window's top-left corner on the desktop, in GLFW's coordinates.
  void position(int* x, int* y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
