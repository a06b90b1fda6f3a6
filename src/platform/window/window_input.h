#pragma once
// The window's events as the game's input: GLFW's mouse, cursor and key
// events (by their GLFW codes) turned into calls on the Input service. Kept
// apart from the window so it can be fed by hand; the window forwards its
// callbacks here.
//
// The mouse is touch 0 while its left button is held. Positions are screen
// pixels from the bottom-left corner: GLFW counts window coordinates from the
// top-left, and they may differ from pixels on a scaled display.
//
// Pinching, which a mouse cannot do, comes two ways: holding the right
// button too during a left drag puts down a second finger that mirrors the
// first about where the right button went down (drag away to spread), and
// each turn of the wheel is a short pinch of two fingers around the cursor
// (up spreads them: zoom in). The wheel's fingers are cancelled, never
// lifted, so a pinch over a button never clicks it.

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
  // A typed character (GLFW's char callback): goes to the typed text.
  void character(unsigned codepoint);
  // Wheel turned; GLFW's y offset (positive away from the player).
  void scrolled(double dy);
  // After the frame's events: the wheel's pinch moves on a step.
  void frame();
  // Pixels the wheel's fingers spread per notch.
  static constexpr float kPinchPixelsPerNotch = 40;
  // The window lost the focus: what is held is let go, so nothing sticks.
  void focusLost();

 private:
  Input& input();

  World* world_;
  double scaleX_ = 1, scaleY_ = 1;
  int pixelHeight_ = 1;
  bool haveCursor_ = false;
  bool touching_ = false;
  bool secondFinger_ = false;
  Vec2 mirrorAt_{0, 0};
  Vec2 cursor_{0, 0};
  // The wheel's pinch: fingers down, spread, then taken away, a frame each.
  enum class Wheel { Idle, Down, Spread } wheel_ = Wheel::Idle;
  double wheelNotches_ = 0;
  Vec2 wheelCentre_{0, 0};
  std::set<Key> held_;
};

}  // namespace platform
