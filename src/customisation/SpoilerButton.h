#pragma once
// A spoiler of the tuning shop (-1: none). A spoiler the shown car has
// bought, or index -1, is put on at once; otherwise the button charges its
// price first (too few coins: the not-enough-coins message). The price text
// is empty for a bought spoiler.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"


namespace game {

class SpoilerButton : public platform::Component {
 public:
  int index = 0;
  int price = 4000;  // below 1: free
  platform::Ref<platform::Text> priceText;
  bool purchased = false;

  void OnEnable() override { CheckPurchase(); }
  void CheckPurchase();
  void Choose();

  static void reflect(platform::Reflect<SpoilerButton>& r);
};

}  // namespace game
