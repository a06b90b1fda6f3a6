#pragma once
// Shows a rewarded-advertisement button ("Plus5KAd") only while a rewarded
// advertisement is ready, checked every frame.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "profile/admanager.h"

namespace game {

class AdChecker : public platform::Component {
 public:
  platform::Ref<admanager> adsc;                 // "adsc": kept for the scenes, not used
  platform::Ref<platform::GameObject> plus5KAd;  // "Plus5KAd": the button object

  void Update() override;

  static void reflect(platform::Reflect<AdChecker>& r) {
    r.field("adsc", &AdChecker::adsc).field("Plus5KAd", &AdChecker::plus5KAd);
  }
};

}  // namespace game
