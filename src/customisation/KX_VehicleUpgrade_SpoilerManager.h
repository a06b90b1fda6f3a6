#pragma once
// The car's spoiler choice: shows the stored spoiler (car identity +
// "Spoiler", none stored or -1: no spoiler) and hides the others. Upgrade
// picks one (-1: none), stores it and marks it bought for the car (the
// marker is written for -1 too). All spoilers are hidden when the car's
// set-up is created.

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "customisation/KX_VehicleUpgrade_Spoiler.h"
#include "platform/racing/modification_applier.h"
#include "platform/store/profile_store.h"

namespace game {


class KX_VehicleUpgrade_SpoilerManager : public platform::CustomisationManager {
 public:
  std::vector<platform::Ref<KX_VehicleUpgrade_Spoiler>> spoiler;  // by spoiler index
  int selectedIndex = -1;

  platform::CustomisationKind kind() const override { return platform::CustomisationKind::Spoiler; }
  void Prepare() override { DisableAll(); }
  void Initialize() override;

  void CheckUpgrades();
  // An index other than -1 outside the list is refused (logged, nothing stored).
  void Upgrade(int index);
  void Paint(platform::Vec4 newColor);
  void DisableAll();

  static void reflect(platform::Reflect<KX_VehicleUpgrade_SpoilerManager>& r);

 private:
  std::optional<platform::StoreKey> storedSpoiler_;  // read on every car switch
  void collect();
  bool collected_ = false;
  void hideAll();
  void show(int index);
};

}  // namespace game
