/*
 * Sells and fits one catalogue wheel for the car whose wheel manager is active. Owning a wheel and
 * having it fitted are separate entries in the profile store, the first keyed by car and wheel,
 * the second by car alone; purchased is just a copy of the first. Buy and Fit both end in Upgrade,
 * which fits without charging or testing ownership, so those checks rest with its callers. The
 * fitted mark is compared with the store every frame, so it follows a change made elsewhere.
 */
#include "customisation/KX_UIModificationWheel.h"

#include "customisation/KX_VehicleUpgrade_WheelManager.h"
#include "customisation/shop_message.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/wheel_catalogue.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace game {

KX_VehicleUpgrade_WheelManager* activeWheelManager(platform::World& world) {
  return world.findObjectOfType<KX_VehicleUpgrade_WheelManager>(false);
}

void KX_UIModificationWheel::CheckPurchase() {
  auto* manager = activeWheelManager(world());
  if (!manager) return;
  // Only the key's presence counts; its value is not read.
  purchased = world().store().HasKey(wheelBoughtKey(platform::carIdentity(manager->gameObject()), wheelIndex));
  if (buyButton) buyButton->SetActive(!purchased);
  // A wheel index the catalogue lacks leaves the old text in place.
  if (!priceText) return;
  if (purchased) {
    priceText->setText("");
  } else if (const platform::WheelEntry* entry = world().service<platform::WheelCatalogue>().at(wheelIndex)) {
    priceText->setText(std::to_string(entry->price));
  }
}

void KX_UIModificationWheel::showFitted() {
  platform::GameObject* mark = fittedMark.get();
  if (!mark) return;
  auto* manager = activeWheelManager(world());
  // The default of -1 keeps wheel 0 from being marked on a car with no stored choice. Without a
  // manager the mark is hidden.
  const bool fitted =
      manager && world().store().GetInt(wheelKey(platform::carIdentity(manager->gameObject())), -1) == wheelIndex;
  if (mark->activeSelf() != fitted) mark->SetActive(fitted);
}

void KX_UIModificationWheel::Upgrade() {
  // Fitting comes first because it also records the wheel as bought, which CheckPurchase then
  // reads back to hide the buy control.
  if (auto* manager = activeWheelManager(world())) manager->UpdateWheel(wheelIndex);
  CheckPurchase();
}

void KX_UIModificationWheel::Fit() {
  // Refreshed first, since the flag may date from another car shown earlier.
  CheckPurchase();
  if (purchased) Upgrade();
}

void KX_UIModificationWheel::Buy() {
  const int coins = KX_API::GetCurrency();
  // With 4200 coins and a price of 5000, the message is given the missing 800.
  if (coins < price) {
    showNotEnoughCoins(world(), price - coins, "wheel");
    return;
  }
  // Coins are only taken for a wheel that can be fitted now.
  if (!activeWheelManager(world()) || !world().service<platform::WheelCatalogue>().at(wheelIndex)) {
    world().log().warning("KX_UIModificationWheel on '" + gameObject().path() + "': no car to fit wheel " +
                          std::to_string(wheelIndex) + " to; nothing charged");
    return;
  }
  if (!KX_API::ConsumeCurrency(price)) return;
  Upgrade();
  if (!purchaseSound.empty())
    platform::RacingSettings::createAudioSource(gameObject(), purchaseSound.name, purchaseSound, 1, false, true, true, 0, 0);
}

void KX_UIModificationWheel::reflect(platform::Reflect<KX_UIModificationWheel>& r) {
  r.field("wheelIndex", &KX_UIModificationWheel::wheelIndex)
      .field("price", &KX_UIModificationWheel::price, platform::atLeast(0))
      .field("purchased", &KX_UIModificationWheel::purchased)
      .field("buyButton", &KX_UIModificationWheel::buyButton)
      .field("priceText", &KX_UIModificationWheel::priceText)
      .field("purchaseSound", &KX_UIModificationWheel::purchaseSound)
      .field("fittedMark", &KX_UIModificationWheel::fittedMark)
      .op("CheckPurchase", &KX_UIModificationWheel::CheckPurchase)
      .op("Upgrade", &KX_UIModificationWheel::Upgrade)
      .op("Fit", &KX_UIModificationWheel::Fit)
      .op("Buy", &KX_UIModificationWheel::Buy);
}

}  // namespace game
