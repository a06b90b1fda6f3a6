/*
 * Converts a raw pad state into axes, named controls and key presses, and passes on what changed
 * since the last update. GamepadFeed::update() runs the state through gamepadAxes() and
 * gamepadControls(), compares the results with those it kept, and calls Input where they differ.
 * The axes treat stick directions separately, while the named sticks use a radial dead zone, so
 * the two can differ for the same push.
 */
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
  // Stretches what is left beyond the zone so output starts from 0 at its edge: with a zone of
  // 0.2, 0.6 gives 0.4 / 0.8 = 0.5, and -0.6 gives -0.5.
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
  // Gas and brake cancel out, so both fully pressed leave 0 and the stick decides; a tie also goes
  // to the stick.
  out.vertical = std::fabs(triggers) > std::fabs(stick) ? triggers : stick;
  return out;
}

// Indexed by GamepadButton, so the order here must follow that enum.
const std::array<const char*, 15> kGamepadButtonNames{
    "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder", "rightShoulder", "select", "start",
    "guide", "leftStickPress", "rightStickPress", "dpad/up", "dpad/right", "dpad/down", "dpad/left"};

namespace {
// A stick's dead zone is radial, so a diagonal keeps its direction.
Vec2 stick(float x, float y) {
  const Vec2 v{x, -y};
  const float length = glm::length(v);
  // Also keeps a centred stick from dividing by a zero length.
  if (length <= kStickDeadZone) return {0, 0};
  // Scales the length and keeps the direction: raw (0.36, 0.48) has length 0.6, which becomes 0.5,
  // giving (0.3, -0.4) with y up.
  return v / length * std::min(1.0f, (length - kStickDeadZone) / (1 - kStickDeadZone));
}
}  // namespace

GamepadControls gamepadControls(const GamepadState& s) {
  GamepadControls c;
  c.leftStick = stick(s.axes[PadLeftX], s.axes[PadLeftY]);
  c.rightStick = stick(s.axes[PadRightX], s.axes[PadRightY]);
  c.leftTrigger = deadZone((s.axes[PadLeftTrigger] + 1) / 2, kTriggerDeadZone);
  c.rightTrigger = deadZone((s.axes[PadRightTrigger] + 1) / 2, kTriggerDeadZone);
  c.buttons = s.buttons;
  return c;
}

void GamepadFeed::update(Input& input, const GamepadState* state) {
  // A default state has its triggers at -1, which reads as released; 0 would count as half
  // pressed. A missing pad thus goes through the same comparisons and lets go of what it held.
  const GamepadState idle{};
  const GamepadState& s = state ? *state : idle;
  const GamepadAxes axes = gamepadAxes(s);
  // Compared after the dead zone, so jitter around the centre writes nothing.
  if (axes.horizontal != last_.horizontal) input.setAxis("Horizontal", axes.horizontal);
  if (axes.vertical != last_.vertical) input.setAxis("Vertical", axes.vertical);
  last_ = axes;
  // The named controls, also only when the pad changed them (an on-screen
  // stick writes the same names).
  const GamepadControls controls = gamepadControls(s);
  if (controls.leftStick != lastControls_.leftStick) input.setGamepadStick("leftStick", controls.leftStick);
  if (controls.rightStick != lastControls_.rightStick) input.setGamepadStick("rightStick", controls.rightStick);
  if (controls.leftTrigger != lastControls_.leftTrigger) input.setGamepadTrigger("leftTrigger", controls.leftTrigger);
  if (controls.rightTrigger != lastControls_.rightTrigger) input.setGamepadTrigger("rightTrigger", controls.rightTrigger);
  for (size_t i = 0; i < kGamepadButtonNames.size(); ++i)
    if (controls.buttons[i] != lastControls_.buttons[i]) input.setGamepadButton(kGamepadButtonNames[i], controls.buttons[i]);
  lastControls_ = controls;
  for (const GamepadButtonKey& m : kGamepadKeys) {
    const bool down = s.buttons[m.button];
    // Keys are sent on the change alone: a held button presses its key once, and releases it once
    // when let go.
    if (down == held_[m.button]) continue;
    held_[m.button] = down;
    if (down) input.pressKey(m.key);
    else input.releaseKey(m.key);
  }
}

}  // namespace platform
