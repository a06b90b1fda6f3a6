#pragma once
// The drive-mode button of the race screen: cycles the player's car through
// comfort, drift and sport. Each mode picks a handling preset for every car;
// sport also gives the car 30 % more top speed and engine torque and turns
// nitro and turbo on, while comfort and drift give back the car's own values
// and turn them off. The mode starts from the stored "mode" (comfort when
// there is none) and is never stored. While a replay plays, the replay
// drives the modes: the button does nothing and the label follows the run.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"

namespace platform {
class Text;
class VehicleController;
}  // namespace platform

namespace game {

class ModeChanger : public platform::Component {
 public:
  platform::Ref<platform::VehicleController> car;
  platform::Ref<platform::Text> txt;
  float defspeed = 0;
  float deftor = 0;
  float sportspeed = 0;
  float sporttor = 0;
  int i = 1;  // 1 comfort, 2 drift, 3 sport

  void Start() override;
  void Update() override;
  // The mode button: the next mode, applied.
  void onmodechanged();
  // Applies mode i to the presets, the label and (once found) the car.
  void checkmode();

  static void reflect(platform::Reflect<ModeChanger>& r);

 private:
  platform::Sequence waitandfind();
};

}  // namespace game
