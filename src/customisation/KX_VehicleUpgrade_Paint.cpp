/*
 * Paints a car's body parts and keeps the chosen colour in the profile. Activation only reads the
 * stored colour and shows it, while UpdatePaint shows a new one and then records it as the car's
 * choice and as bought. Both show a scaled colour, but the profile holds the unscaled one, so the
 * scaling never builds up over repeated loads.
 */
#include "customisation/KX_VehicleUpgrade_Paint.h"

#include <string>
#include <variant>

#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/modification_applier.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

platform::Vec4 storedBodyColor(const platform::Component& part, platform::Vec4 fallback, std::optional<platform::StoreKey>& key) {
  platform::World& w = part.world();
  return readStoredColor(w.store(), platform::keepKey(key, bodyColorKey(platform::carIdentity(part.gameObject()))), fallback, w.log());
}

void KX_VehicleUpgrade_Paint::OnEnable() {
  // Without a set-up above the part, its own current colour is the fallback.
  platform::Vec4 fallback = color;
  if (auto* setUp = gameObject().getComponentInParent<platform::ModificationApplier>()) fallback = setUp->defaultColor;
  color = storedBodyColor(*this, fallback, storedColor_);
  // Only the material gets the scaled value: a red of 0.5 is shown as 0.35 while color keeps 0.5.
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, color * kShownAtActivation, world().log());
}

void KX_VehicleUpgrade_Paint::UpdatePaint(platform::Vec4 newColor) {
  if (bodyRenderer) platform::setMaterialColor(*bodyRenderer, index, newColor * kShownAfterPurchase, world().log());
  // The set-up repaints every car it shows with the stored colour: a value
  // already stored is not written again, so showing a car costs no save.
  const std::string& car = platform::carIdentity(gameObject());
  platform::ProfileStore& store = world().store();
  const platform::StoreKey& key = platform::keepKey(storedColor_, bodyColorKey(car));
  const std::string encoded = encodeColor(newColor);
  const platform::StoredValue* stored = store.valueOf(key);
  // A stored value that is not a string gives null here and is replaced below.
  const std::string* text = stored ? std::get_if<std::string>(stored) : nullptr;
  if (!text || *text != encoded) store.SetString(key.name(), encoded);
  const platform::StoreKey& bought = platform::keepKey(boughtColor_, bodyColorBoughtKey(car, newColor));
  // A missing marker reads as 0 and is written once; later calls find 1 and skip the write.
  if (store.GetInt(bought, 0) != 1) store.SetInt(bought.name(), 1);
}

void KX_VehicleUpgrade_Paint::reflect(platform::Reflect<KX_VehicleUpgrade_Paint>& r) {
  r.field("bodyRenderer", &KX_VehicleUpgrade_Paint::bodyRenderer)
      .field("index", &KX_VehicleUpgrade_Paint::index)
      .field("color", &KX_VehicleUpgrade_Paint::color);
}

}  // namespace game
