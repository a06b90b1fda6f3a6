#pragma once
// The car's paint manager: when the car's set-up initialises it, every
// painted part of the car (KX_VehicleUpgrade_Paint anywhere on the car,
// inactive ones included) gets the stored body colour, or the set-up's
// default colour when none is stored. Paint gives them a new colour.

#include <vector>

#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/racing/modification_applier.h"

namespace game {

class KX_VehicleUpgrade_Paint;

class PaintManager : public platform::CustomisationManager {
 public:
  platform::CustomisationKind kind() const override { return platform::CustomisationKind::Paint; }
  void Initialize() override;
  void Paint(platform::Vec4 newColor);

  std::vector<KX_VehicleUpgrade_Paint*> parts() const;

  static void reflect(platform::Reflect<PaintManager>& r) { r.op("Initialize", &PaintManager::Initialize); }
};

}  // namespace game
