/*
 * Remembers which pointers are down on a control and reports it as held while one remains and the
 * control can be used.
 */
#include "platform/ui/hold_button.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace platform {

bool HoldButton::held() const {
  // Usability is asked on each call, so a finger kept down while a group forbids use counts again
  // afterwards; OnDisable() forgets it.
  return !pointers_.empty() && interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

void HoldButton::OnPointerDown(const PointerData& data) {
  if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) == pointers_.end()) pointers_.push_back(data.pointerId);
}

void HoldButton::OnPointerUp(const PointerData& data) { std::erase(pointers_, data.pointerId); }

void HoldButton::reflect(Reflect<HoldButton>& r) {
  r.field("interactable", &HoldButton::interactable).op("SetInteractable", &HoldButton::setInteractable);
}

}  // namespace platform
