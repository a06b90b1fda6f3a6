#pragma once
// A shop button for one upgrade class: shows the price of the next level
// (with the coin icon) or "UPGRADED" once the class is at its last level,
// and buys a level for the shown car through its upgrade manager. Whether a
// level is left to buy is read from the car's part at the click, so a class
// at its last level, or one whose part the car lacks, charges nothing; too
// few coins shows the not-enough-coins message and charges nothing.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"


namespace game {

// In this order.
enum class UpgradeClass { Engine = 0, Handling = 1, Brake = 2, NOS = 3, Speed = 4 };

class KX_UIModificationUpgrade : public platform::Component {
 public:
  UpgradeClass upgradeClass = UpgradeClass::Engine;
  int upgradePrice = 2500;  // coins per level, every level
  bool fullyUpgraded = false;
  platform::Ref<platform::Text> priceLabel;
  platform::Ref<platform::Image> priceImage;

  static constexpr const char* kUpgraded = "UPGRADED";

  void OnEnable() override { CheckPurchase(); }

  void CheckPurchase();
  // The click: buys unless fully upgraded, then checks again after the next physics step.
  void Upgrade();
  void Buy();

  static void reflect(platform::Reflect<KX_UIModificationUpgrade>& r);

 private:
  platform::Sequence recheck();
};

// The active upgrade manager of the scene (the shown car's), or null.
platform::KX_VehicleUpgrade_UpgradeManager* activeUpgradeManager(platform::World& world);

}  // namespace game
