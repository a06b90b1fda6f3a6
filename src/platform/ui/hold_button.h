#pragma once
// An on-screen control that is held rather than tapped (a car's gas pedal,
// a steering arrow): it reads as held while a pointer is down on it. Each
// finger counts on its own, so two fingers on it and one lifted still hold.
// Switching it off, or a canvas group above it forbidding use, lets go.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/pointer.h"

namespace platform {

class HoldButton : public Component, public PointerHandler {
 public:
  bool interactable = true;

  // A pointer is down on it and it can be used now.
  bool held() const;
  void setInteractable(bool on) { interactable = on; }

  void OnPointerDown(const PointerData& data) override;
  void OnPointerUp(const PointerData& data) override;
  void OnDisable() override { pointers_.clear(); }

  static void reflect(Reflect<HoldButton>& r);

 private:
  std::vector<int> pointers_;  // the ids of the pointers down on it
};

}  // namespace platform
