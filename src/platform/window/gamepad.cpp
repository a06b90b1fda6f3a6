#include "platform/window/gamepad.h"

#include <algorithm>
#include <cmath>

namespace platform {

const std::array<GamepadButtonKey, 7> kGamepadKeys{{
    {PadA, Key::Space},
    {PadB, Key::LeftShift},
    {PadStart, Key::Escape},
    {PadUp, Key::UpArrow},
    {PadDown, Key::DownArrow},
    {PadLeft, Key::LeftArrow},
    {PadRight, Key::RightArrow},
}};

namespace {
float deadZone(float v, float zone) {
  const float a = std::fabs(v);
  if (a <= zone) return 0;
  return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}
}  // namespace

GamepadAxes gamepadAxes(const GamepadState& s) {
  GamepadAxes out;
  out.horizontal = deadZone(s.axes[PadLeftX], kStickDeadZone);
  const float stick = -deadZone(s.axes[PadLeftY], kStickDeadZone);
  // Triggers rest at -1: 0..1 pressed.
  const float gas = deadZone((s.axes[PadRightTrigger] + 1) / 2, kTriggerDeadZone);
  const float brake = deadZone((s.axes[PadLeftTrigger] + 1) / 2, kTriggerDeadZone);
  const float triggers = gas - brake;
  out.vertical = std::fabs(triggers) > std::fabs(stick) ? triggers : stick;
  return out;
}

void GamepadFeed::update(Input& input, const GamepadState* state) {
  const GamepadState idle{};
  const GamepadState& s = state ? *state : idle;
  const GamepadAxes axes = gamepadAxes(s);
  if (axes.horizontal != last_.horizontal) input.setAxis("Horizontal", axes.horizontal);
  if (axes.vertical != last_.vertical) input.setAxis("Vertical", axes.vertical);
  last_ = axes;
  for (const GamepadButtonKey& m : kGamepadKeys) {
    const bool down = s.buttons[m.button];
    if (down == held_[m.button]) continue;
    held_[m.button] = down;
    if (down) input.pressKey(m.key);
    else input.releaseKey(m.key);
  }
}

}  // namespace platform
