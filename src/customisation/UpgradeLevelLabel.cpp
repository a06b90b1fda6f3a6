/*
 * Polls the shown car's upgrade manager each frame and sets the label only when the text for its
 * class has changed.
 */
#include "customisation/UpgradeLevelLabel.h"

#include "platform/engine/world.h"

namespace game {

std::string UpgradeLevelLabel::levelText(UpgradeClass upgradeClass, int level, bool nitro) {
  if (upgradeClass == UpgradeClass::NOS) return nitro ? "FITTED" : "NOT FITTED";
  return "LEVEL " + std::to_string(level) + "/5";
}

void UpgradeLevelLabel::Update() {
  auto* m = activeUpgradeManager(world());
  // Without a manager or a label the old text stays.
  if (!m || !label) return;
  int level = 0;
  switch (upgradeClass) {
    case UpgradeClass::Engine: level = m->engineLevel; break;
    case UpgradeClass::Handling: level = m->handlingLevel; break;
    case UpgradeClass::Brake: level = m->brakeLevel; break;
    case UpgradeClass::Speed: level = m->speedLevel; break;
    // Nitro has no level; levelText uses nosState instead.
    case UpgradeClass::NOS: break;
  }
  std::string text = levelText(upgradeClass, level, m->nosState);
  if (label->text != text) label->setText(std::move(text));
}

}  // namespace game
