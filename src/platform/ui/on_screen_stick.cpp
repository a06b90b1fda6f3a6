/*
 * Turns drags on a knob into the value of a gamepad stick. Drag and release both go through
 * moveTo, which limits the offset, moves the RectTransform and writes the Input service, so knob
 * and stick change together. Awake has to run first, because offsets are added to the rest
 * position it records.
 */
#include "platform/ui/on_screen_stick.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
// Input's name of the stick a path stands for, or "" for none.
std::string stickName(const std::string& path) {
  for (const char* s : {"leftStick", "rightStick"})
    if (path == std::string("<Gamepad>/") + s) return s;
  return "";
}
}  // namespace

void OnScreenStick::Awake() {
  if (auto* rt = gameObject().getComponent<RectTransform>()) rest_ = rt->anchoredPosition;
}

float OnScreenStick::canvasScale(const PointerData& p) const {
  // The element's size on the screen over its size on the canvas.
  const auto* rt = gameObject().getComponent<RectTransform>();
  // The negated tests also catch NaN. An element that is not laid out has an empty rectangle and
  // gets 1. For example, 200 pixels across for a sizeDelta of 100 gives 2, so a 10 pixel drag
  // moves the knob 5 units.
  if (!rt || !(p.elementRect.width > 0) || !(rt->sizeDelta.x > 0)) return 1;
  const float scale = p.elementRect.width / rt->sizeDelta.x;
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

void OnScreenStick::moveTo(Vec2 offset) {
  const float range = movementRange > 0 && std::isfinite(movementRange) ? movementRange : 0;
  const float length = glm::length(offset);
  // Written as a negation so that a NaN length lands here too and recentres the knob. With range
  // 50, an offset of (60, 80) has length 100 and becomes (30, 40), a value of (0.6, 0.8).
  if (!(length <= range)) offset = range > 0 && std::isfinite(length) ? offset / length * range : Vec2(0, 0);
  offset_ = offset;
  value_ = range > 0 ? offset / range : Vec2(0, 0);
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->anchoredPosition = rest_ + offset_;
  if (const std::string stick = stickName(controlPath); !stick.empty() && attached())
    world().service<Input>().setGamepadStick(stick, value_);
}

void OnScreenStick::OnPointerDown(const PointerData&) { held_ = true; }

void OnScreenStick::OnDrag(const PointerData& p) {
  held_ = true;
  moveTo(offset_ + p.delta / canvasScale(p));
}

void OnScreenStick::OnPointerUp(const PointerData&) {
  held_ = false;
  moveTo({0, 0});
}

void OnScreenStick::OnEndDrag(const PointerData&) { OnPointerUp({}); }

void OnScreenStick::OnDisable() {
  // A stick at rest that nobody holds skips the reset, so disabling it does not write a zero to
  // Input.
  if (held_ || value_ != Vec2(0, 0)) OnPointerUp({});
}

void OnScreenStick::reflect(Reflect<OnScreenStick>& r) {
  r.field("controlPath", &OnScreenStick::controlPath).field("movementRange", &OnScreenStick::movementRange);
}

}  // namespace platform
