/*
 * Keeps a car's five upgrade parts in a table indexed by stat and passes level changes on to them.
 * The table is built on the first lookup, and all other methods reach a part through that lookup,
 * treating a null as a stat the car lacks. Raising a level goes straight to the part; the public
 * level fields catch up at the next Update.
 */
#include "platform/racing/upgrade_manager.h"

#include <vector>

#include "platform/engine/game_object.h"

namespace platform {

// Builds a table with one slot per UpgradeStat value. A stat without a part keeps its null.
void KX_VehicleUpgrade_UpgradeManager::findParts() {
  std::vector<VehicleUpgradePart*> parts;
  gameObject().getComponentsInChildren(parts, true);
  // The size must match the number of UpgradeStat values, because the enum value is used as the
  // index unchecked.
  std::vector<VehicleUpgradePart*> byStat(5, nullptr);
  for (VehicleUpgradePart* p : parts) {
    VehicleUpgradePart*& slot = byStat[static_cast<size_t>(p->stat())];
    // With two parts of one stat the first found wins and the later one is ignored.
    if (!slot) slot = p;
  }
  parts_.set(byStat);
}

VehicleUpgradePart* KX_VehicleUpgrade_UpgradeManager::part(UpgradeStat stat) {
  if (!parts_.found()) findParts();
  return parts_.get()[static_cast<size_t>(stat)];
}

void KX_VehicleUpgrade_UpgradeManager::Initialize() {
  for (UpgradeStat stat : {UpgradeStat::Engine, UpgradeStat::Brake, UpgradeStat::Handling, UpgradeStat::NOS, UpgradeStat::Speed})
    if (VehicleUpgradePart* p = part(stat)) p->Initialize();
}

void KX_VehicleUpgrade_UpgradeManager::Update() {
  if (VehicleUpgradePart* p = part(UpgradeStat::Engine)) engineLevel = p->level();
  if (VehicleUpgradePart* p = part(UpgradeStat::Brake)) brakeLevel = p->level();
  if (VehicleUpgradePart* p = part(UpgradeStat::Handling)) handlingLevel = p->level();
  if (VehicleUpgradePart* p = part(UpgradeStat::Speed)) speedLevel = p->level();
  if (VehicleUpgradePart* p = part(UpgradeStat::NOS)) nosState = p->level() > 0;
}

// Going from 2 to 3 sets the level, then applies and stores it, so UpdateStats must come second.
// At level 5 the request for 6 is ignored by a graded part, and 5 is applied and stored again.
void KX_VehicleUpgrade_UpgradeManager::raise(UpgradeStat stat) {
  VehicleUpgradePart* p = part(stat);
  if (!p) return;
  p->setLevel(p->level() + 1);
  p->UpdateStats();
}

void KX_VehicleUpgrade_UpgradeManager::UpgradeNOS() {
  VehicleUpgradePart* p = part(UpgradeStat::NOS);
  if (!p) return;
  // Nitro is fitted or not, so the level is set rather than counted up; repeating the call leaves
  // it at 1.
  p->setLevel(1);
  p->UpdateStats();
}

void KX_VehicleUpgrade_UpgradeManager::reflect(Reflect<KX_VehicleUpgrade_UpgradeManager>& r) {
  r.field("engineLevel", &KX_VehicleUpgrade_UpgradeManager::engineLevel)
      .field("brakeLevel", &KX_VehicleUpgrade_UpgradeManager::brakeLevel)
      .field("handlingLevel", &KX_VehicleUpgrade_UpgradeManager::handlingLevel)
      .field("speedLevel", &KX_VehicleUpgrade_UpgradeManager::speedLevel)
      .field("nosState", &KX_VehicleUpgrade_UpgradeManager::nosState)
      .op("Initialize", &KX_VehicleUpgrade_UpgradeManager::Initialize)
      .op("UpgradeEngine", &KX_VehicleUpgrade_UpgradeManager::UpgradeEngine)
      .op("UpgradeBrake", &KX_VehicleUpgrade_UpgradeManager::UpgradeBrake)
      .op("UpgradeHandling", &KX_VehicleUpgrade_UpgradeManager::UpgradeHandling)
      .op("UpgradeSpeed", &KX_VehicleUpgrade_UpgradeManager::UpgradeSpeed)
      .op("UpgradeNOS", &KX_VehicleUpgrade_UpgradeManager::UpgradeNOS);
}

}  // namespace platform
