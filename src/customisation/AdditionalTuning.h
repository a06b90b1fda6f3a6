#pragma once
// A car's plate and flag settings, on the car object: its current pair of
// plate displays (swapped for the chosen format's pair at run time), its
// flag object and its plate number while the player has stored none.

#include <string>
#include <vector>

#include "customisation/PlateNums.h"

namespace game {

class AdditionalTuning : public platform::Component {
 public:
  std::vector<platform::Ref<PlateNums>> Plates = std::vector<platform::Ref<PlateNums>>(2);
  platform::Ref<platform::GameObject> _Flag;
  std::string DefaultPlate;

  static void reflect(platform::Reflect<AdditionalTuning>& r) {
    r.field("Plates", &AdditionalTuning::Plates).field("_Flag", &AdditionalTuning::_Flag).field("DefaultPlate", &AdditionalTuning::DefaultPlate);
  }
};

}  // namespace game
