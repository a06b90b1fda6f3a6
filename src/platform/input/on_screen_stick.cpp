/*
 * Lets a UI element be dragged as a stick and feeds its deflection to Input as a gamepad stick.
 * Pointer events all end in moveTo, which limits the offset, moves the element and passes the
 * value on. Awake has to record the rest position first, since offsets are added to it.
 */
#include "platform/input/on_screen_stick.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
// Input's name of the stick a path stands for, or "" for none.
std::string stickName(const std::string& path) {
  // The match is exact. With any other path the element still moves but sets no stick.
  for (const char* s : {"leftStick", "rightStick"})
    if (path == std::string("<Gamepad>/") + s) return s;
  return "";
}
}  // namespace

void OnScreenStick::Awake() {
  if (auto* rt = gameObject().getComponent<RectTransform>()) rest_ = rt->anchoredPosition;
}

float OnScreenStick::canvasScale() const {
  const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
  if (!canvas) return 1;
  const Screen& screen = world().service<Screen>();
  return canvas->scaleFactor(Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())));
}

void OnScreenStick::moveTo(Vec2 offset) {
  const float range = movementRange > 0 && std::isfinite(movementRange) ? movementRange : 0;
  const float length = glm::length(offset);
  // Written as a negated test so that a NaN length lands here too and becomes zero. With range 50,
  // (60, 80) has length 100 and is cut to (30, 40), giving the value (0.6, 0.8).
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
  const float scale = canvasScale();
  // Adds to the limited offset, so a drag that went past the edge moves the stick back as soon as
  // it reverses.
  moveTo(offset_ + p.delta / (scale > 0 ? scale : 1.0f));
}

void OnScreenStick::OnPointerUp(const PointerData&) {
  held_ = false;
  moveTo({0, 0});
}

void OnScreenStick::OnEndDrag(const PointerData&) { OnPointerUp({}); }

void OnScreenStick::OnDisable() {
  // Without this, disabling the element in mid-drag would leave Input with the last deflection.
  if (held_ || value_ != Vec2(0, 0)) OnPointerUp({});
}

void OnScreenStick::reflect(Reflect<OnScreenStick>& r) {
  r.field("controlPath", &OnScreenStick::controlPath).field("movementRange", &OnScreenStick::movementRange);
}

}  // namespace platform
