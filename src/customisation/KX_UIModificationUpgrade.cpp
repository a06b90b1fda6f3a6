/*
 * Sells levels of one part of the car whose upgrade manager is active. CheckPurchase reads the
 * part's level and turns it into the fullyUpgraded flag, the label and the icon. Upgrade relies on
 * that flag to decide whether to call Buy, then queues another CheckPurchase. Buy repeats the
 * level test on the part itself, because the flag is only as fresh as the last check and Buy can
 * also be called directly. The manager is looked up again in every call, so no pointer to a car is
 * held between clicks.
 */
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
// The part a class sells, or nullopt for a class value outside the enumeration.
std::optional<platform::UpgradeStat> statOf(UpgradeClass c) {
  // Matched by name, not by number, so the two enumerations may differ in order.
  switch (c) {
    case UpgradeClass::Engine: return platform::UpgradeStat::Engine;
    case UpgradeClass::Handling: return platform::UpgradeStat::Handling;
    case UpgradeClass::Brake: return platform::UpgradeStat::Brake;
    case UpgradeClass::Speed: return platform::UpgradeStat::Speed;
    case UpgradeClass::NOS: return platform::UpgradeStat::NOS;
  }
  return std::nullopt;
}

const char* nameOf(platform::UpgradeStat stat) {
  switch (stat) {
    case platform::UpgradeStat::Engine: return "engine";
    case platform::UpgradeStat::Brake: return "brake";
    case platform::UpgradeStat::Handling: return "handling";
    case platform::UpgradeStat::NOS: return "nitro";
    case platform::UpgradeStat::Speed: return "top speed";
  }
  return "upgrade";
}

// Graded parts end at level 5; nitro once it is fitted. Read from the part
// itself: the manager's copies lag a frame, and a second click in the same
// frame must see the level the first one bought.
bool atLastLevel(const platform::VehicleUpgradePart& part) {
  // A graded part at level 4 gives 4 > 4, false, so one more level can be sold; at 5 it is
  // finished. Nitro is finished from level 1.
  return part.stat() == platform::UpgradeStat::NOS ? part.level() > 0 : part.level() > 4;
}
}  // namespace

void KX_UIModificationUpgrade::CheckPurchase() {
  auto* manager = activeUpgradeManager(world());
  if (!manager) return;
  const auto stat = statOf(upgradeClass);
  platform::VehicleUpgradePart* part = stat ? manager->part(*stat) : nullptr;
  // With no manager, class or part to read, the flag and label stay as they were.
  if (!part) return;
  fullyUpgraded = atLastLevel(*part);
  platform::GameObject* icon = priceImage ? &priceImage->gameObject() : nullptr;
  const std::string label = fullyUpgraded ? kUpgraded : std::to_string(upgradePrice);
  // The icon should be active exactly when a level is left, so equal values mean it is in the
  // wrong state: active (true) with fullyUpgraded true gets switched off.
  if (icon && icon->activeSelf() == fullyUpgraded) icon->SetActive(!fullyUpgraded);
  if (priceLabel && priceLabel->text != label) priceLabel->setText(label);
}

void KX_UIModificationUpgrade::Upgrade() {
  if (!fullyUpgraded) Buy();
  StartSequence(recheck());
}

platform::Sequence KX_UIModificationUpgrade::recheck() {
  // CheckPurchase looks the manager up after the wait, so it reads whichever car is active by
  // then.
  co_await platform::NextPhysicsStep();
  CheckPurchase();
}

void KX_UIModificationUpgrade::Buy() {
  auto* manager = activeUpgradeManager(world());
  if (!manager) return;
  const int coins = KX_API::GetCurrency();
  // A balance equal to the price is enough. With 1800 coins and a price of 2500, the message is
  // given the missing 700.
  if (coins < upgradePrice) {
    showNotEnoughCoins(world(), upgradePrice - coins, "upgrade");
    return;
  }
  const auto stat = statOf(upgradeClass);
  if (!stat) return;
  platform::VehicleUpgradePart* part = manager->part(*stat);
  // Nothing below gives coins back, so a test that can refuse the sale belongs above the charge.
  if (!part) {
    world().log().warning("KX_UIModificationUpgrade on '" + gameObject().path() + "': the car has no " + nameOf(*stat) +
                          " part to upgrade; nothing charged");
    return;
  }
  // Reached when the flag is out of date, as on a second click before the recheck has run: the
  // button is refreshed and no coins are taken.
  if (atLastLevel(*part)) {
    CheckPurchase();
    return;
  }
  // The coins go first: a balance that cannot be taken from buys nothing.
  if (!KX_API::ConsumeCurrency(upgradePrice)) return;
  switch (*stat) {
    case platform::UpgradeStat::Engine: manager->UpgradeEngine(); break;
    case platform::UpgradeStat::Handling: manager->UpgradeHandling(); break;
    case platform::UpgradeStat::Brake: manager->UpgradeBrake(); break;
    case platform::UpgradeStat::NOS: manager->UpgradeNOS(); break;
    case platform::UpgradeStat::Speed: manager->UpgradeSpeed(); break;
  }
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
