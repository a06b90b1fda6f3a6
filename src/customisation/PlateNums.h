#pragma once
// One licence-plate display: four text-mesh texts (named for the first
// plate format; the others reuse them as plate_layout.h says). It sits on
// the display's object, which the plate tuning shows and hides.

#include "customisation/plate_layout.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text_mesh.h"

namespace game {

class PlateNums : public platform::Component {
 public:
  platform::Ref<platform::TextMesh> FirstLetter;
  platform::Ref<platform::TextMesh> Nums;
  platform::Ref<platform::TextMesh> SecondThirdLetter;
  platform::Ref<platform::TextMesh> Region;

  // Writes the texts that are given; unset text meshes are skipped.
  void write(const PlateTexts& texts);

  static void reflect(platform::Reflect<PlateNums>& r) {
    r.field("FirstLetter", &PlateNums::FirstLetter)
        .field("Nums", &PlateNums::Nums)
        .field("SecondThirdLetter", &PlateNums::SecondThirdLetter)
        .field("Region", &PlateNums::Region);
  }
};

}  // namespace game
