#pragma once
// A stick drawn on the screen for touch. Dragging it moves the element (the
// knob) within movementRange of where it rests and sets the Input service's
// gamepad stick it stands for to the knob's offset over the range, so the input actions bound
// to that stick follow a finger the way they follow a pad. Letting go, or
// the stick going away, puts it back to the centre and the stick to zero.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/pointer.h"

namespace platform {

class OnScreenStick : public Component, public PointerHandler {
 public:
  // "<Gamepad>/leftStick" or "<Gamepad>/rightStick".
  std::string controlPath = "<Gamepad>/leftStick";
  // How far the knob travels from its rest, in reference pixels.
  float movementRange = 50;

  // The stick's value now, -1..1 on each axis, length at most 1.
  Vec2 value() const { return value_; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnPointerUp(const PointerData& p) override;
  void OnEndDrag(const PointerData& p) override;

  static void reflect(Reflect<OnScreenStick>& r);

 private:
  void moveTo(Vec2 offset);
  float canvasScale(const PointerData& p) const;

  Vec2 rest_{0, 0};
  Vec2 offset_{0, 0};
  Vec2 value_{0, 0};
  bool held_ = false;
};

}  // namespace platform
