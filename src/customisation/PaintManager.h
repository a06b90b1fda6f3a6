#pragma once
// The car's paint manager: when the car's set-up initialises it, every
// painted part of the car (KX_VehicleUpgrade_Paint anywhere on the car,
// inactive ones included) gets the stored body colour, or the set-up's
// default colour when none is stored. Paint gives them a new colour.

#include <optional>
#include <vector>

#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/racing/found_parts.h"
#include "platform/racing/modification_applier.h"

namespace game {

class PaintManager : public platform::CustomisationManager {
 public:
  platform::CustomisationKind kind() const override { return platform::CustomisationKind::Paint; }
  void Initialize() override;
  void Paint(platform::Vec4 newColor);

  // Every painted part of the car, found on first use.
  const std::vector<platform::Ref<KX_VehicleUpgrade_Paint>>& parts();

  static void reflect(platform::Reflect<PaintManager>& r) { r.op("Initialize", &PaintManager::Initialize); }

 private:
  platform::FoundParts<KX_VehicleUpgrade_Paint> parts_;
  std::optional<platform::StoreKey> storedColor_;
};

}  // namespace game
