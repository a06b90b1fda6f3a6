/*
 * Turns GLFW cursor, button, key, character and wheel events into calls on the world's Input
 * service, and remembers what is held so that it can be let go later. Positions pass through the
 * scale last given to setSizes, and the position stored by cursorMoved is where later presses and
 * wheel pinches begin. The mouse drag and the wheel's pinch share touches 0 and 1, so each checks
 * the other's state before it starts. Scrolling merely adds up notches; frame has to run once per
 * frame to play the pinch out.
 */
#include "platform/window/window_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <GLFW/glfw3.h>

#include "platform/engine/world.h"

namespace platform {

Key keyFromGlfw(int k) {
  // The ranges map by offset, so Key must keep its letters, digits and function keys consecutive:
  // GLFW_KEY_C is 2 past GLFW_KEY_A and gives Key::A + 2.
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - GLFW_KEY_0));
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - GLFW_KEY_F1));
  switch (k) {
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_ENTER: return Key::Return;
    case GLFW_KEY_KP_ENTER: return Key::Return;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_UP: return Key::UpArrow;
    case GLFW_KEY_DOWN: return Key::DownArrow;
    case GLFW_KEY_LEFT: return Key::LeftArrow;
    case GLFW_KEY_RIGHT: return Key::RightArrow;
    case GLFW_KEY_LEFT_SHIFT: return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT: return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL: return Key::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL: return Key::RightControl;
    case GLFW_KEY_LEFT_ALT: return Key::LeftAlt;
    case GLFW_KEY_RIGHT_ALT: return Key::RightAlt;
    default: return Key::None;
  }
}

Input& WindowInput::input() { return world_->service<Input>(); }

void WindowInput::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // A window 1280 wide with a framebuffer of 2560 pixels gives a scale of 2. A zero size falls
  // back to 1 instead of dividing by zero.
  scaleX_ = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1;
  scaleY_ = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1;
  pixelHeight_ = pixelHeight > 0 ? pixelHeight : 1;
}

Vec2 WindowInput::toScreen(double x, double y) const {
  // With pixelHeight_ 1440 and scaleY_ 2, a cursor at y 100 lands at 1440 - 200 = 1240.
  return Vec2(static_cast<float>(x * scaleX_), static_cast<float>(pixelHeight_ - y * scaleY_));
}

void WindowInput::cursorMoved(double x, double y) {
  Input& in = input();
  const Vec2 p = toScreen(x, y);
  // The first event has no earlier position to measure from; without this test the jump from (0,
  // 0) would be reported as movement.
  if (haveCursor_) in.moveMouse(p - cursor_);
  in.setMousePosition(p);
  cursor_ = p;
  haveCursor_ = true;
  if (touching_) in.moveTouch(0, p);
  if (secondFinger_) in.moveTouch(1, mirrorAt_ * 2.0f - p);
}

void WindowInput::mouseButton(int button, int action) {
  if (button < 0 || button >= Input::kMouseButtons) return;
  Input& in = input();
  if (action == GLFW_PRESS) {
    in.pressMouseButton(button);
    // During a wheel pinch both touches are taken, so a left press then counts as a mouse button
    // but begins no touch, even once the pinch is over.
    if (button == GLFW_MOUSE_BUTTON_LEFT && !touching_ && wheel_ == Wheel::Idle) {
      touching_ = true;
      in.beginTouch(0, cursor_);
    }
    // The mirror point sits a little off the cursor, so the fingers start apart.
    if (button == GLFW_MOUSE_BUTTON_RIGHT && touching_ && !secondFinger_) {
      secondFinger_ = true;
      mirrorAt_ = cursor_ + Vec2{50, 0};
      // Pressed at x 300, the mirror point is 350 and the finger lands at 700 - 300 = 400;
      // dragging to 250 then moves it to 450.
      in.beginTouch(1, mirrorAt_ * 2.0f - cursor_);
    }
  } else if (action == GLFW_RELEASE) {
    in.releaseMouseButton(button);
    if (button == GLFW_MOUSE_BUTTON_LEFT && touching_) {
      touching_ = false;
      in.endTouch(0);
    }
    // Tested after the left release has cleared touching_, so letting go of either button lifts
    // the second finger and it cannot outlast the first.
    if (secondFinger_ && (button == GLFW_MOUSE_BUTTON_RIGHT || !touching_)) {
      secondFinger_ = false;
      in.endTouch(1);
    }
  }
}

void WindowInput::key(int glfwKey, int action) {
  // Editing keys for the focused text field; backspace repeats while held.
  if (glfwKey == GLFW_KEY_BACKSPACE && (action == GLFW_PRESS || action == GLFW_REPEAT)) input().typeText("\b");
  if ((glfwKey == GLFW_KEY_ENTER || glfwKey == GLFW_KEY_KP_ENTER) && action == GLFW_PRESS) input().typeText("\n");
  const Key k = keyFromGlfw(glfwKey);
  if (k == Key::None) return;
  if (action == GLFW_PRESS) {
    input().pressKey(k);
    held_.insert(k);
  } else if (action == GLFW_RELEASE) {
    input().releaseKey(k);
    held_.erase(k);
  }
}

void WindowInput::character(unsigned c) {
  // Control characters come as keys; surrogates and values past U+10FFFF are not characters.
  if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  std::string utf8;
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte carries the top bits and each following byte six more: U+00E9 gives 0xC0 |
    // 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (c >> 18));
    utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  input().typeText(utf8);
}

void WindowInput::scrolled(double dy) {
  // A real finger is on the screen: the wheel waits for it to lift.
  if (touching_ || !std::isfinite(dy)) return;
  // Turns made before the next frame add up, and opposite turns that sum to 0 start no pinch.
  wheelNotches_ += dy;
}

void WindowInput::frame() {
  Input& in = input();
  const Vec2 apart{100, 0};
  // One step per call, so landing, spreading and removal fall in separate frames. Notches that
  // arrive after the spread stay stored and start another pinch from Idle.
  switch (wheel_) {
    case Wheel::Idle:
      if (wheelNotches_ == 0 || touching_) return;
      wheelCentre_ = cursor_;
      in.beginTouch(0, wheelCentre_ - apart);
      in.beginTouch(1, wheelCentre_ + apart);
      wheel_ = Wheel::Down;
      return;
    case Wheel::Down: {
      // Only the second finger moves, so the pinch zooms without turning.
      const float spread = static_cast<float>(std::clamp(wheelNotches_, -2.0, 2.0)) * kPinchPixelsPerNotch;
      wheelNotches_ = 0;
      // The fingers land 200 pixels apart and the clamp limits the change to 80: one notch up
      // gives 240, and the strongest turn down gives 120, so they never cross.
      in.moveTouch(1, wheelCentre_ + apart + Vec2{spread, 0});
      wheel_ = Wheel::Spread;
      return;
    }
    case Wheel::Spread:
      in.cancelTouch(0);
      in.cancelTouch(1);
      wheel_ = Wheel::Idle;
      return;
  }
}

void WindowInput::focusLost() {
  Input& in = input();
  // Keys come from held_, while buttons are read back from Input. A wheel pinch under way is left
  // for frame to finish.
  for (Key k : held_) in.releaseKey(k);
  held_.clear();
  for (int b = 0; b < Input::kMouseButtons; ++b)
    if (in.getMouseButton(b)) in.releaseMouseButton(b);
  if (touching_) {
    touching_ = false;
    in.cancelTouch(0);
  }
  if (secondFinger_) {
    secondFinger_ = false;
    in.cancelTouch(1);
  }
}

}  // namespace platform
