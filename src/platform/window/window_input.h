#pragma once
// The window's events as the game's input: GLFW's mouse, cursor and key
// events (by their GLFW codes) turned into calls on the Input service. Kept
// apart from the window so it can be fed by hand; the window forwards its
// callbacks here.
//
// The mouse is touch 0 while its left button is held. Positions are screen
// pixels from the bottom-left corner: GLFW counts window coordinates from the
// top-left, and they may differ from pixels on a scaled display.

#include <set>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace platform {

class World;

// Key::None for keys the game does not know.
Key keyFromGlfw(int glfwKey);

class WindowInput {
 public:
  explicit WindowInput(World& world) : world_(&world) {}

  // The window's size in GLFW coordinates and its framebuffer in pixels.
  void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // GLFW coordinates (top-left origin) to screen pixels (bottom-left origin).
  Vec2 toScreen(double x, double y) const;

  // GLFW actions: GLFW_PRESS, GLFW_RELEASE (GLFW_REPEAT is ignored for keys).
  void cursorMoved(double x, double y);
  void mouseButton(int glfwButton, int action);
  void key(int glfwKey, int action);
  // The window lost the focus: what is held is let go, so nothing sticks.
  void focusLost();

 private:
  Input& input();

  World* world_;
  double scaleX_ = 1, scaleY_ = 1;
  int pixelHeight_ = 1;
  bool haveCursor_ = false;
  bool touching_ = false;
  Vec2 cursor_{0, 0};
  std::set<Key> held_;
};

}  // namespace platform
