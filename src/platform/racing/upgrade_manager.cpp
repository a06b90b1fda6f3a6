#include "platform/racing/upgrade_manager.h"

#include <vector>

#include "platform/engine/game_object.h"

namespace platform {

VehicleUpgradePart* KX_VehicleUpgrade_UpgradeManager::part(UpgradeStat stat) const {
  std::vector<VehicleUpgradePart*> parts;
  gameObject().getComponentsInChildren(parts, true);
  for (VehicleUpgradePart* p : parts)
    if (p->stat() == stat) return p;
  return nullptr;
}

void KX_VehicleUpgrade_UpgradeManager::Initialize() {
  for (UpgradeStat stat : {UpgradeStat::Engine, UpgradeStat::Brake, UpgradeStat::Handling, UpgradeStat::NOS, UpgradeStat::Speed})
    if (VehicleUpgradePart* p = part(stat)) p->Initialize();
}

void KX_VehicleUpgrade_UpgradeManager::Update() {
  std::vector<VehicleUpgradePart*> parts;
  gameObject().getComponentsInChildren(parts, true);
  bool seen[5] = {};
  for (VehicleUpgradePart* p : parts) {
    const int i = static_cast<int>(p->stat());
    if (seen[i]) continue;
    seen[i] = true;
    switch (p->stat()) {
      case UpgradeStat::Engine: engineLevel = p->level(); break;
      case UpgradeStat::Brake: brakeLevel = p->level(); break;
      case UpgradeStat::Handling: handlingLevel = p->level(); break;
      case UpgradeStat::Speed: speedLevel = p->level(); break;
      case UpgradeStat::NOS: nosState = p->level() > 0; break;
    }
  }
}

void KX_VehicleUpgrade_UpgradeManager::raise(UpgradeStat stat) {
  VehicleUpgradePart* p = part(stat);
  if (!p) return;
  p->setLevel(p->level() + 1);
  p->UpdateStats();
}

void KX_VehicleUpgrade_UpgradeManager::UpgradeNOS() {
  VehicleUpgradePart* p = part(UpgradeStat::NOS);
  if (!p) return;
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
