#include "customisation/KX_UIModificationUpgrade.h"

#include <optional>
#include <string>

#include "customisation/shop_message.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/KX_API.h"

namespace game {

platform::KX_VehicleUpgrade_UpgradeManager* activeUpgradeManager(platform::World& world) {
  return world.findObjectOfType<platform::KX_VehicleUpgrade_UpgradeManager>(false);
}

namespace {
// Whether the manager's copy says the class is at its last level; nullopt
// for a class value outside the enumeration.
std::optional<bool> atLastLevel(const platform::KX_VehicleUpgrade_UpgradeManager& m, UpgradeClass c) {
  switch (c) {
    case UpgradeClass::Engine: return m.engineLevel > 4;
    case UpgradeClass::Handling: return m.handlingLevel > 4;
    case UpgradeClass::Brake: return m.brakeLevel > 4;
    case UpgradeClass::Speed: return m.speedLevel > 4;
    case UpgradeClass::NOS: return m.nosState;
  }
  return std::nullopt;
}
}  // namespace

void KX_UIModificationUpgrade::CheckPurchase() {
  auto* manager = activeUpgradeManager(world());
  if (!manager) return;
  if (auto last = atLastLevel(*manager, upgradeClass)) fullyUpgraded = *last;
  else return;
  platform::GameObject* icon = priceImage ? &priceImage->gameObject() : nullptr;
  const std::string label = fullyUpgraded ? kUpgraded : std::to_string(upgradePrice);
  if (icon && icon->activeSelf() == fullyUpgraded) icon->SetActive(!fullyUpgraded);
  if (priceLabel && priceLabel->text != label) priceLabel->setText(label);
}

void KX_UIModificationUpgrade::Upgrade() {
  if (!fullyUpgraded) Buy();
  StartSequence(recheck());
}

platform::Sequence KX_UIModificationUpgrade::recheck() {
  co_await platform::NextPhysicsStep();
  CheckPurchase();
}

void KX_UIModificationUpgrade::Buy() {
  auto* manager = activeUpgradeManager(world());
  if (!manager) return;
  const int coins = KX_API::GetCurrency();
  if (coins < upgradePrice) {
    showNotEnoughCoins(world(), upgradePrice - coins, "upgrade");
    return;
  }
  auto last = atLastLevel(*manager, upgradeClass);
  if (!last || *last) return;
  switch (upgradeClass) {
    case UpgradeClass::Engine: manager->UpgradeEngine(); break;
    case UpgradeClass::Handling: manager->UpgradeHandling(); break;
    case UpgradeClass::Brake: manager->UpgradeBrake(); break;
    case UpgradeClass::NOS: manager->UpgradeNOS(); break;
    case UpgradeClass::Speed: manager->UpgradeSpeed(); break;
  }
  KX_API::ConsumeCurrency(upgradePrice);
  // The car's level texts (UpdateLevels on the car) show the new level.
  platform::carRoot(manager->gameObject()).SendMessage("updatestats");
}

void KX_UIModificationUpgrade::reflect(platform::Reflect<KX_UIModificationUpgrade>& r) {
  r.field("upgradeClass", &KX_UIModificationUpgrade::upgradeClass)
      .field("upgradePrice", &KX_UIModificationUpgrade::upgradePrice, platform::atLeast(0))
      .field("fullyUpgraded", &KX_UIModificationUpgrade::fullyUpgraded)
      .field("priceLabel", &KX_UIModificationUpgrade::priceLabel)
      .field("priceImage", &KX_UIModificationUpgrade::priceImage)
      .op("CheckPurchase", &KX_UIModificationUpgrade::CheckPurchase)
      .op("Upgrade", &KX_UIModificationUpgrade::Upgrade)
      .op("Buy", &KX_UIModificationUpgrade::Buy);
}

}  // namespace game
