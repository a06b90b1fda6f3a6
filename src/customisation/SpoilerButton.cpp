/*
 * Sells a spoiler and fits it to the shown car. Choose refreshes the purchase state, rejects an
 * unknown index, charges if needed and then leaves fitting and storing to the spoiler manager. The
 * order matters: the coins are taken only once the index is known to be valid.
 */
#include "customisation/SpoilerButton.h"

#include "customisation/KX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/shop_message.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace game {

void SpoilerButton::CheckPurchase() {
  auto* manager = world().findObjectOfType<KX_VehicleUpgrade_SpoilerManager>(false);
  if (!manager) return;
  // Index -1 means no spoiler and counts as bought, so taking the spoiler off never costs
  // anything.
  purchased = index == -1 || world().store().HasKey(spoilerBoughtKey(platform::carIdentity(manager->gameObject()), index));
  if (priceText) priceText->setText(purchased || price < 1 ? "" : std::to_string(price));
}

void SpoilerButton::Choose() {
  auto* manager = world().findObjectOfType<KX_VehicleUpgrade_SpoilerManager>(false);
  if (!manager) return;
  CheckPurchase();
  if (index != -1 && (index < 0 || static_cast<size_t>(index) >= manager->spoiler.size())) {
    manager->Upgrade(index);  // refuses and says why; nothing charged
    return;
  }
  if (!purchased && price >= 1) {
    const int coins = KX_API::GetCurrency();
    if (coins < price) {
      // With 120 coins and a price of 500 the message gets 380.
      showNotEnoughCoins(world(), price - coins, "spoiler");
      return;
    }
    // If the charge fails, the car keeps its present spoiler.
    if (!KX_API::ConsumeCurrency(price)) return;
  }
  manager->Upgrade(index);
  // Upgrade has written the bought marker, so the price text now goes empty.
  CheckPurchase();
}

void SpoilerButton::reflect(platform::Reflect<SpoilerButton>& r) {
  r.field("index", &SpoilerButton::index)
      .field("price", &SpoilerButton::price, platform::atLeast(0))
      .field("priceText", &SpoilerButton::priceText)
      .op("CheckPurchase", &SpoilerButton::CheckPurchase)
      .op("Choose", &SpoilerButton::Choose);
}

}  // namespace game
