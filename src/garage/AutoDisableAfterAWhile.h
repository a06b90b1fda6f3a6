#pragma once
// Hides its own object a while after each time it is shown: a banner or a
// notice placed on screen by someone else goes away by itself. Hidden
// earlier by other means, the pending hide is dropped, so showing it again
// always gives the full time.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class AutoDisableAfterAWhile : public platform::Component {
 public:
  float Secs = 3;  // seconds of game time on screen

  void OnEnable() override;

  static void reflect(platform::Reflect<AutoDisableAfterAWhile>& r) { r.field("Secs", &AutoDisableAfterAWhile::Secs, platform::atLeast(0)); }

 private:
  platform::Sequence disableLater();
};

}  // namespace game
