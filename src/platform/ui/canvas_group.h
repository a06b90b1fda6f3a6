#pragma once
// Canvas groups: one switch for a whole panel. A group that is not
// interactable makes every control under it ignore the player; one that
// does not block raycasts lets pointers pass through its elements.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class CanvasGroup : public Component {
 public:
  // Kept in 0..1, however the scene wrote it.
  float alpha() const;
  void setAlpha(float alpha);
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups further up do not apply below this one.
  bool ignoreParentGroups = false;

  static void reflect(Reflect<CanvasGroup>& r);

 private:
  float alpha_ = 1;
};

// Whether the enabled canvas groups on `object` and above it let the player
// use its controls.
bool groupsAllowInteraction(const GameObject& object);
// Whether pointers can reach `object` through the groups on it and above it.
bool groupsAllowPointers(const GameObject& object);
// The product of the groups' alphas on `object` and above it.
float groupAlpha(const GameObject& object);

}  // namespace platform
