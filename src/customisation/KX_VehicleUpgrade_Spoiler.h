#pragma once
// A spoiler model. With a material index (not -1) it takes the car's stored
// body colour unscaled when it becomes active (none stored: grey), and a new
// colour from UpdatePaint, which also stores it (no bought marker). With
// index -1 it ignores every colour.

#include <optional>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"


namespace game {

class KX_VehicleUpgrade_Spoiler : public platform::Component {
 public:
  platform::Ref<platform::MeshRenderer> bodyRenderer;
  int index = -1;  // -1: not painted
  platform::Vec4 color{0.5f, 0.5f, 0.5f, 1};

  // What a painted spoiler shows while the car has no stored colour.
  static platform::Vec4 unpainted() { return {0.5f, 0.5f, 0.5f, 1}; }

  void OnEnable() override;
  void UpdatePaint(platform::Vec4 newColor);

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Spoiler>& r);

 private:
  std::optional<platform::StoreKey> storedColor_;
};

}  // namespace game
