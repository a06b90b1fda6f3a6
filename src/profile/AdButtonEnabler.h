#pragma once
// Keeps an advertisement button visible only while an interstitial is
// ready, re-checking every 2 s for as long as this behaviour exists (also
// while its object is inactive, so a button that is its own object comes
// back).

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class AdButtonEnabler : public platform::Component {
 public:
  static constexpr double kRecheckSeconds = 2.0;

  platform::Ref<platform::GameObject> adButton;  // "AdButton"

  void Start() override;

  static void reflect(platform::Reflect<AdButtonEnabler>& r) { r.field("AdButton", &AdButtonEnabler::adButton); }

 private:
  void recheck();
};

}  // namespace game
