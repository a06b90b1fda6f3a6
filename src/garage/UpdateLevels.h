#pragma once
// The level texts on a car: speed, handling and brake upgrade levels, and
// the siren's price tag or its on/off label. The car identity is the name
// of the object carrying this behaviour. Refreshed each time the car is
// shown and by the garage's controls (through the controller's
// SendToShownCar, as a button cannot name a display instance).

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/store/profile_store.h"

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

  // The stored levels show whenever the car comes on show.
  void OnEnable() override { updatestats(); }
  void updatestats();

  static void reflect(platform::Reflect<UpdateLevels>& r);

 private:
  std::optional<platform::StoreKey> speed_, handling_, brake_;  // read on every car switch
};

}  // namespace game
