/*
 * Gives one body colour to all painted parts of a car, either the stored one on Initialize or a
 * new one through Paint. Both go through each part's UpdatePaint, which also writes to the
 * profile.
 */
#include "customisation/PaintManager.h"

#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "platform/racing/car_identity.h"

namespace game {

const std::vector<platform::Ref<KX_VehicleUpgrade_Paint>>& PaintManager::parts() {
  if (!parts_.found()) {
    std::vector<KX_VehicleUpgrade_Paint*> found;
    // Searched from the car's root, as painted parts need not sit below the manager.
    platform::carRoot(gameObject()).getComponentsInChildren(found, true);
    parts_.set(found);
  }
  return parts_.get();
}

void PaintManager::Initialize() {
  platform::Vec4 fallback{1, 1, 1, 1};
  if (auto* setUp = gameObject().getComponentInParent<platform::ModificationApplier>()) fallback = setUp->defaultColor;
  const platform::Vec4 color = storedBodyColor(*this, fallback, storedColor_);
  // For a car with no stored colour this also stores the default and marks it bought.
  for (const auto& part : parts())
    if (part) part->UpdatePaint(color);
}

void PaintManager::Paint(platform::Vec4 newColor) {
  for (const auto& part : parts())
    if (part) part->UpdatePaint(newColor);
}

}  // namespace game
