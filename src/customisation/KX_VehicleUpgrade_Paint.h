#pragma once
// A painted body part. When it becomes active it shows the car's stored
// body colour (none stored: the car's set-up default) at 0.7 of its value;
// UpdatePaint shows a new colour at 0.75, stores it and marks that colour
// bought for the car (car identity + "BodyColor" + its colour text).
// Without a renderer the colour is still stored.

#include <optional>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"


namespace game {

class KX_VehicleUpgrade_Paint : public platform::Component {
 public:
  platform::Ref<platform::MeshRenderer> bodyRenderer;
  int index = 0;  // which of the renderer's materials is the paint
  platform::Vec4 color{0.5f, 0.5f, 0.5f, 1};

  static constexpr float kShownAtActivation = 0.7f;
  static constexpr float kShownAfterPurchase = 0.75f;

  void OnEnable() override;
  void UpdatePaint(platform::Vec4 newColor);

  static void reflect(platform::Reflect<KX_VehicleUpgrade_Paint>& r);

 private:
  // Read again on every car switch.
  std::optional<platform::StoreKey> storedColor_, boughtColor_;
};

// The car's colour as stored, or `fallback` (also for a corrupt value);
// `key` is the caller's handle, kept across car switches.
platform::Vec4 storedBodyColor(const platform::Component& part, platform::Vec4 fallback, std::optional<platform::StoreKey>& key);

}  // namespace game
