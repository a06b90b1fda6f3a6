#pragma once
// Gamepads as the game's input. GLFW's gamepad mappings give every pad the
// same layout (GLFWgamepadstate); this is that state in our own struct, the
// one table of which buttons stand for which keys, and the feed that turns a
// frame's state into Input calls.
//
// The left stick drives the "Horizontal" and "Vertical" axes; the triggers
// are gas (right) and brake (left) on "Vertical", the way the car's input
// reads it (up is gas, down is brake). The feed writes an axis or a key only
// when the pad's own value changes, so a keyboard or a scenario's axis is
// not overwritten by an idle pad.

#include <array>

#include "platform/input/input.h"

namespace platform {

// GLFW's order: axes left x, left y (down is +1), right x, right y, left
// trigger, right trigger (-1 released .. +1 fully pressed); buttons A, B, X,
// Y, left bumper, right bumper, back, start, guide, left thumb, right thumb,
// d-pad up, right, down, left.
struct GamepadState {
  std::array<float, 6> axes{0, 0, 0, 0, -1, -1};
  std::array<bool, 15> buttons{};
};

enum GamepadButton { PadA, PadB, PadX, PadY, PadLeftBumper, PadRightBumper, PadBack, PadStart, PadGuide,
                     PadLeftThumb, PadRightThumb, PadUp, PadRight, PadDown, PadLeft };
enum GamepadAxis { PadLeftX, PadLeftY, PadRightX, PadRightY, PadLeftTrigger, PadRightTrigger };

struct GamepadButtonKey {
  GamepadButton button;
  Key key;
};
// A: handbrake, B: nitro, Start: the pause menu, the d-pad: the arrow keys.
extern const std::array<GamepadButtonKey, 7> kGamepadKeys;

// Stick travel below this reads as centred; the rest is stretched to 0..1.
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.05f;

struct GamepadAxes {
  float horizontal = 0;
  float vertical = 0;
};
// The axes a state gives: the stick, or the triggers where they press harder.
GamepadAxes gamepadAxes(const GamepadState& state);

// The pad's controls under the names Input gives them: sticks with y up and
// the dead zone applied, triggers 0..1, buttons held.
struct GamepadControls {
  Vec2 leftStick{0, 0}, rightStick{0, 0};
  float leftTrigger = 0, rightTrigger = 0;
  std::array<bool, 15> buttons{};
  bool operator==(const GamepadControls&) const = default;
};
GamepadControls gamepadControls(const GamepadState& state);
// Input's name of each button, in GLFW's order.
extern const std::array<const char*, 15> kGamepadButtonNames;

class GamepadFeed {
 public:
  // This frame's state of the pad, or null when none is connected (what it
  // held is let go).
  void update(Input& input, const GamepadState* state);

 private:
  GamepadAxes last_;
  std::array<bool, 15> held_{};
  GamepadControls lastControls_;
};

}  // namespace platform
