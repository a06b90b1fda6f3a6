/*
 * Copies plate texts to their meshes, field by field.
 */
#include "customisation/PlateNums.h"

namespace game {

namespace {
// A text that is not given leaves the mesh's present text standing.
void put(platform::TextMesh* mesh, const std::optional<std::string>& text) {
  if (mesh && text) mesh->setText(*text);
}
}  // namespace

void PlateNums::write(const PlateTexts& texts) {
  put(FirstLetter, texts.firstLetter);
  put(Nums, texts.nums);
  put(SecondThirdLetter, texts.secondThirdLetter);
  put(Region, texts.region);
}

}  // namespace game
