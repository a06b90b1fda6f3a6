#pragma once
// The level texts on a car: speed, handling and brake upgrade levels, and
// the siren's price tag or its on/off label. The car identity is the name
// of the object carrying this behaviour.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class Text;
}

namespace game {

class UpdateLevels : public platform::Component {
 public:
  platform::Ref<platform::Text> SpeedLevel;
  platform::Ref<platform::Text> HandleLevel;
  platform::Ref<platform::Text> BrakeLevel;
  platform::Ref<platform::GameObject> SirenPrice;
  platform::Ref<platform::GameObject> SirenOnOff;  // holds a text

  void updatestats();

  static void reflect(platform::Reflect<UpdateLevels>& r);
};

}  // namespace game
