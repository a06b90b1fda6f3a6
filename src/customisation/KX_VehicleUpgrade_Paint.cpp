#include "customisation/KX_VehicleUpgrade_Paint.h"

#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/modification_applier.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

platform::Vec4 storedBodyColor(const platform::Component& part, platform::Vec4 fallback) {
  platform::World& w = part.world();
  return readStoredColor(w.store(), bodyColorKey(platform::carIdentity(part.gameObject())), fallback, w.log());
}

void KX_VehicleUpgrade_Paint::OnEnable() {
  platform::Vec4 fallback = color;
  if (auto* setUp = gameObject().getComponentInParent<platform::ModificationApplier>()) fallback = setUp->defaultColor;
  color = storedBodyColor(*this, fallback);
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, color * kShownAtActivation, world().log());
}

void KX_VehicleUpgrade_Paint::UpdatePaint(platform::Vec4 newColor) {
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, newColor * kShownAfterPurchase, world().log());
  const std::string& car = platform::carIdentity(gameObject());
  writeColor(world().store(), bodyColorKey(car), newColor);
  world().store().SetInt(bodyColorBoughtKey(car, newColor), 1);
}

void KX_VehicleUpgrade_Paint::reflect(platform::Reflect<KX_VehicleUpgrade_Paint>& r) {
  r.field("bodyRenderer", &KX_VehicleUpgrade_Paint::bodyRenderer)
      .field("index", &KX_VehicleUpgrade_Paint::index)
      .field("color", &KX_VehicleUpgrade_Paint::color);
}

}  // namespace game
