/*
 * Sells a body colour and puts it on the shown car. Paint refreshes the purchase state, charges if
 * needed, and then passes the colour to the car's PaintManager and its spoiler managers, whose
 * parts store it. Each frame showChosen compares the stored colour with the button's own to set
 * the mark. Without a PaintManager in the world nothing is sold or painted.
 */
#include "customisation/PaintButton.h"

#include "customisation/KX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/PaintManager.h"
#include "customisation/shop_message.h"
#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/modification_applier.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace game {

void PaintButton::CheckPurchase() {
  auto* manager = world().findObjectOfType<PaintManager>(false);
  if (!manager) return;
  purchased = world().store().HasKey(bodyColorBoughtKey(platform::carIdentity(manager->gameObject()), color));
  // A free colour shows no price even when not bought: 0 gives an empty text, 500 gives "500".
  if (priceText) priceText->setText(purchased || price < 1 ? "" : std::to_string(price));
}

void PaintButton::showChosen() {
  platform::GameObject* mark = chosenMark.get();
  if (!mark) return;
  auto* manager = world().findObjectOfType<PaintManager>(false);
  bool worn = false;
  if (manager) {
    platform::Vec4 fallback{1, 1, 1, 1};
    if (auto* setUp = manager->gameObject().getComponentInParent<platform::ModificationApplier>()) fallback = setUp->defaultColor;
    // Compared as stored, so a colour read back from the profile matches its button.
    worn = encodeColor(storedBodyColor(*manager, fallback, wornColor_)) == encodeColor(color);
  }
  // Runs every frame, so the object is switched only when its state differs.
  if (mark->activeSelf() != worn) mark->SetActive(worn);
}

void PaintButton::Paint() {
  auto* manager = world().findObjectOfType<PaintManager>(false);
  if (!manager) return;
  // The shown car may have changed since the button was enabled, so purchased is read again before
  // any charge.
  CheckPurchase();
  if (!purchased && price >= 1) {
    const int coins = KX_API::GetCurrency();
    if (coins < price) {
      // With 300 coins and a price of 500 the message gets 200, the missing amount.
      showNotEnoughCoins(world(), price - coins, "color");
      return;
    }
    // A failed charge ends here, before any colour is changed.
    if (!KX_API::ConsumeCurrency(price)) return;
  }
  manager->Paint(color);
  std::vector<KX_VehicleUpgrade_SpoilerManager*> spoilers;
  platform::carRoot(manager->gameObject()).getComponentsInChildren(spoilers, true);
  for (auto* s : spoilers) s->Paint(color);
  // The painted parts have written the bought marker by now, so this clears the price text.
  CheckPurchase();
}

void PaintButton::reflect(platform::Reflect<PaintButton>& r) {
  r.field("color", &PaintButton::color)
      .field("price", &PaintButton::price, platform::atLeast(0))
      .field("priceText", &PaintButton::priceText)
      .field("chosenMark", &PaintButton::chosenMark)
      .op("CheckPurchase", &PaintButton::CheckPurchase)
      .op("Paint", &PaintButton::Paint);
}

}  // namespace game
