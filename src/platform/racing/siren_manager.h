#pragma once
// The siren manager: the slot the modification set-up fills second. It
// collects the car's siren models (SirenModel markers among its
// descendants, inactive ones included) and shows only the one whose index is
// stored under the car identity + "SelectedSiren" (none stored: no siren).
// The horns-and-sirens work adds its marker and buttons on top.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflection.h"
#include "platform/racing/found_parts.h"
#include "platform/racing/modification_applier.h"

namespace platform {

// A siren model on a car; the game's siren marker derives from it.
class SirenModel : public Component {};

class SirenManager : public CustomisationManager {
 public:
  int selectedIndex = -1;

  CustomisationKind kind() const override { return CustomisationKind::Siren; }
  void Initialize() override;
  // Shows siren `index` (-1: none) and stores the choice.
  void SelectSiren(int index);

  // The car's siren models, found on first use.
  const std::vector<Ref<SirenModel>>& sirens();
  static std::string selectedSirenKey(std::string_view carIdentity) { return std::string(carIdentity) + "SelectedSiren"; }

  static void reflect(Reflect<SirenManager>& r);

 private:
  void show();
  FoundParts<SirenModel> sirens_;
};

}  // namespace platform
