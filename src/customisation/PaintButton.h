#pragma once
// A colour of the paint palette. A colour the shown car has bought (its
// marker key exists) or a free one is put on at once; otherwise the button
// charges its price first (too few coins: the not-enough-coins message).
// The car's body and its spoilers take the colour. The price text is empty
// for a bought colour. The chosen mark shows on the colour the shown car
// wears, checked every frame.

#include <optional>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"


namespace game {

class PaintButton : public platform::Component {
 public:
  platform::Vec4 color{1, 1, 1, 1};
  int price = 500;  // below 1: free
  platform::Ref<platform::Text> priceText;
  bool purchased = false;
  platform::Ref<platform::GameObject> chosenMark;

  void OnEnable() override { CheckPurchase(); }
  void Update() override { showChosen(); }
  void CheckPurchase();
  void Paint();

  static void reflect(platform::Reflect<PaintButton>& r);

 private:
  void showChosen();
  std::optional<platform::StoreKey> wornColor_;  // the shown car's paint, checked each frame
};

}  // namespace game
