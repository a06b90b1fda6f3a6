/*
 * Paints a spoiler model in the car's body colour. It reads and writes the same profile key as the
 * painted body parts, so body and spoilers follow one stored choice.
 */
#include "customisation/KX_VehicleUpgrade_Spoiler.h"

#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "platform/engine/world.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/car_identity.h"
#include "platform/render/mesh_renderer.h"
#include "profile/keys.h"

namespace game {

void KX_VehicleUpgrade_Spoiler::OnEnable() {
  // -1 would not be a valid material index, so it has to be caught before the renderer is touched.
  if (index == -1) return;
  color = storedBodyColor(*this, unpainted(), storedColor_);
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, color, world().log());
}

void KX_VehicleUpgrade_Spoiler::UpdatePaint(platform::Vec4 newColor) {
  if (index == -1) return;
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, newColor, world().log());
  // Runs without a renderer too, so the choice is kept even when nothing can be shown.
  writeColor(world().store(), bodyColorKey(platform::carIdentity(gameObject())), newColor);
}

void KX_VehicleUpgrade_Spoiler::reflect(platform::Reflect<KX_VehicleUpgrade_Spoiler>& r) {
  r.field("bodyRenderer", &KX_VehicleUpgrade_Spoiler::bodyRenderer)
      .field("index", &KX_VehicleUpgrade_Spoiler::index)
      .field("color", &KX_VehicleUpgrade_Spoiler::color);
}

}  // namespace game
