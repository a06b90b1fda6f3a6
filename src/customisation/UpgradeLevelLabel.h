#pragma once
// Shows the shown car's level of one upgrade class on the tuning panel
// ("LEVEL 3/5"; nitro: "FITTED" or "NOT FITTED"), from the upgrade
// manager's copies, every frame while the panel is open.

#include <string>

#include "customisation/KX_UIModificationUpgrade.h"
#include "platform/ui/text.h"

namespace game {

class UpgradeLevelLabel : public platform::Component {
 public:
  UpgradeClass upgradeClass = UpgradeClass::Engine;
  platform::Ref<platform::Text> label;

  void Update() override;
  static std::string levelText(UpgradeClass upgradeClass, int level, bool nitro);

  static void reflect(platform::Reflect<UpgradeLevelLabel>& r) {
    r.field("upgradeClass", &UpgradeLevelLabel::upgradeClass).field("label", &UpgradeLevelLabel::label);
  }
};

}  // namespace game
