#include "platform/window/window_input.h"

#include <GLFW/glfw3.h>

#include "platform/engine/world.h"

namespace platform {

Key keyFromGlfw(int k) {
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
  scaleX_ = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1;
  scaleY_ = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1;
  pixelHeight_ = pixelHeight > 0 ? pixelHeight : 1;
}

Vec2 WindowInput::toScreen(double x, double y) const {
  return Vec2(static_cast<float>(x * scaleX_), static_cast<float>(pixelHeight_ - y * scaleY_));
}

void WindowInput::cursorMoved(double x, double y) {
  Input& in = input();
  const Vec2 p = toScreen(x, y);
  if (haveCursor_) in.moveMouse(p - cursor_);
  in.setMousePosition(p);
  cursor_ = p;
  haveCursor_ = true;
  if (touching_) in.moveTouch(0, p);
}

void WindowInput::mouseButton(int button, int action) {
  if (button < 0 || button >= Input::kMouseButtons) return;
  Input& in = input();
  if (action == GLFW_PRESS) {
    in.pressMouseButton(button);
    if (button == GLFW_MOUSE_BUTTON_LEFT && !touching_) {
      touching_ = true;
      in.beginTouch(0, cursor_);
    }
  } else if (action == GLFW_RELEASE) {
    in.releaseMouseButton(button);
    if (button == GLFW_MOUSE_BUTTON_LEFT && touching_) {
      touching_ = false;
      in.endTouch(0);
    }
  }
}

void WindowInput::key(int glfwKey, int action) {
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

void WindowInput::focusLost() {
  Input& in = input();
  for (Key k : held_) in.releaseKey(k);
  held_.clear();
  for (int b = 0; b < Input::kMouseButtons; ++b)
    if (in.getMouseButton(b)) in.releaseMouseButton(b);
  if (touching_) {
    touching_ = false;
    in.cancelTouch(0);
  }
}

}  // namespace platform
