#include "customisation/PaintManager.h"

#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "platform/racing/car_identity.h"

namespace game {

std::vector<KX_VehicleUpgrade_Paint*> PaintManager::parts() const {
  std::vector<KX_VehicleUpgrade_Paint*> found;
  platform::carRoot(gameObject()).getComponentsInChildren(found, true);
  return found;
}

void PaintManager::Initialize() {
  platform::Vec4 fallback{1, 1, 1, 1};
  if (auto* setUp = gameObject().getComponentInParent<platform::ModificationApplier>()) fallback = setUp->defaultColor;
  const platform::Vec4 color = storedBodyColor(*this, fallback);
  for (KX_VehicleUpgrade_Paint* part : parts()) part->UpdatePaint(color);
}

void PaintManager::Paint(platform::Vec4 newColor) {
  for (KX_VehicleUpgrade_Paint* part : parts()) part->UpdatePaint(newColor);
}

}  // namespace game
