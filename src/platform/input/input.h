#pragma once
// Player input: touches, named axes, keys and mouse buttons. The window (or
// a test) feeds it; game code reads it. "Down" and "up" are edges that hold
// for one frame: they are cleared at the end of each frame (installServices
// sets that up), as are the per-frame mouse axes.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  Vec2 position{0, 0};       // screen pixels from the bottom-left corner
  Vec2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Canceled;
};

enum class Key {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "a", "space", "escape", "left shift", "f1", "0"...; Key::None if unknown.
Key keyFromName(std::string_view name);
const char* keyName(Key key);

class Input {
 public:
  // Touches ------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // The i-th touch; out of range gives a touch with fingerId -1.
  Touch getTouch(int i) const;
  const std::vector<Touch>& touches() const { return touches_; }
  // A finger went down, moved to a new position, lifted or was cancelled
  // (between frames, or at the start of one).
  void beginTouch(int fingerId, Vec2 position);
  void moveTouch(int fingerId, Vec2 position);
  void endTouch(int fingerId);
  void cancelTouch(int fingerId);

  // Axes ---------------------------------------------------------------------
  // A named axis: the value set, plus this frame's mouse movement for
  // "Mouse X" and "Mouse Y". Unknown names read 0.
  float getAxis(std::string_view name) const;
  // Holds until set again (a stick, a test's steady drag).
  void setAxis(std::string name, float value);
  // The mouse moved by `pixels` this frame: the position follows and the
  // "Mouse X"/"Mouse Y" axes read pixels times kMouseAxisPerPixel.
  static constexpr float kMouseAxisPerPixel = 0.1f;
  void moveMouse(Vec2 pixels);
  Vec2 mousePosition() const { return mousePosition_; }
  void setMousePosition(Vec2 p) { mousePosition_ = p; }

  // Keys ---------------------------------------------------------------------
  bool getKey(Key key) const { return keys_[index(key)].held; }
  bool getKeyDown(Key key) const { return keys_[index(key)].down; }
  bool getKeyUp(Key key) const { return keys_[index(key)].up; }
  bool anyKey() const;
  bool anyKeyDown() const;
  void pressKey(Key key);
  void releaseKey(Key key);

  // Mouse buttons: 0 left, 1 right, 2 middle ----------------------------------
  static constexpr int kMouseButtons = 8;
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  void pressMouseButton(int button);
  void releaseMouseButton(int button);

  // Gamepad ------------------------------------------------------------------
  // The pad's controls by name, the way the window (or an on-screen stick)
  // last set them: sticks "leftStick", "rightStick" (x right, y up, -1..1),
  // triggers "leftTrigger", "rightTrigger" (0..1), buttons "buttonSouth",
  // "buttonEast", "buttonWest", "buttonNorth", "leftShoulder", "rightShoulder",
  // "select", "start", "leftStickPress", "rightStickPress", "dpad/up",
  // "dpad/down", "dpad/left", "dpad/right". Unknown names read 0 / false.
  Vec2 gamepadStick(std::string_view name) const;
  void setGamepadStick(std::string name, Vec2 value);
  float gamepadTrigger(std::string_view name) const;
  void setGamepadTrigger(std::string name, float value);
  bool gamepadButton(std::string_view name) const;
  void setGamepadButton(std::string name, bool down);

  // Typed text ---------------------------------------------------------------
  // What the player typed this frame, as UTF-8: characters, "\b" for a
  // backspace and "\n" for enter (the focused input field consumes it).
  const std::string& inputString() const { return typed_; }
  void typeText(std::string_view utf8) { typed_ += utf8; }

  // End of a frame: edges, typed text and per-frame axes cleared; lifted touches gone,
  // the others stationary until they move again.
  void endFrame();

 private:
  struct Button {
    bool held = false, down = false, up = false;
  };
  static size_t index(Key key);
  static void press(Button& b);
  static void release(Button& b);
  Touch* findTouch(int fingerId);

  std::vector<Touch> touches_;
  std::string typed_;
  std::map<std::string, float, std::less<>> axes_;
  Vec2 frameMouseAxes_{0, 0};
  Vec2 mousePosition_{0, 0};
  std::array<Button, static_cast<size_t>(Key::Count)> keys_{};
  std::array<Button, kMouseButtons> mouse_{};
  std::map<std::string, Vec2, std::less<>> padSticks_;
  std::map<std::string, float, std::less<>> padTriggers_;
  std::map<std::string, bool, std::less<>> padButtons_;
};

}  // namespace platform
