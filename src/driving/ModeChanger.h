#pragma once
// The drive-mode button of the race screen: cycles the player's car through
// comfort, drift and sport. Each mode picks a handling preset for every car;
// sport also gives the car 30 % more top speed and engine torque and turns
// nitro and turbo on, while comfort and drift give back the car's own values
// and turn them off. The mode starts from the stored "mode" (comfort when
// there is none) and is never stored. While the mode has nitro off, the
// HUD's nitro button is dimmed and says so, naming the mode that turns it on.
// While a replay plays, the replay drives the modes: the button does nothing
// and the label follows the run.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"

namespace platform {
class Image;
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
  // The HUD's nitro button and its label. `nitroOff` is the label while the
  // mode has nitro off, one per language (RU, EN, POR, SP, IND, as the
  // language switch stores them); "{mode}" stands for the mode that has it on.
  platform::Ref<platform::Image> nitroButton;
  platform::Ref<platform::Text> nitroLabel;
  std::string nitroOn = "NITRO";
  std::vector<std::string> nitroOff;

  void Start() override;
  void Update() override;
  // The mode button: the next mode, applied.
  void onmodechanged();
  // Applies mode i to the presets, the label and (once found) the car.
  void checkmode();

  static void reflect(platform::Reflect<ModeChanger>& r);

 private:
  platform::Sequence waitandfind();
  void showNitro(bool on);
  float nitroAlpha_ = 1;  // the button's own opacity, for when nitro is on
};

}  // namespace game
