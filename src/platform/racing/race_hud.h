#pragma once
// The race's HUD, on the HUD canvas: every frame it shows what the race
// controller knows. Every text is optional.
//
//   speed      "87 KM/H"   whole km/h, whichever way the car moves
//   score      "1520"      whole points
//   distance   "1.52 KM"   two decimals
//   modeLine   the mode's own line: "TIME 42.3", "BOMB ARMED", "SLOW! 1.2"; empty otherwise
//   damage     "DAMAGE 35" whole points (the car is wrecked at the race rules' wreck)
//   countdown  "3", "2", "1", "GO!"; its object is shown only while there is one
//   status     "WRECKED", "TIME UP", "BOOM" once the race is over; hidden before
//   replay     "REPLAY 1×", "REPLAY 2×", "REPLAY PAUSED" while a replay plays,
//              on replayButton (shown only then), which steps the speed on
//   ghostGap   "GHOST +1.25 S": seconds behind (+) or ahead (-) of the ghost
//              at the same distance, while there is one
//
// A replay drives the car by itself: the driving controls are hidden.
//
// The on-screen driving controls (gas, brake, left, right, nitro) are handed
// to the player's car's PlayerCarInput once the car is there.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class HoldButton;
class Text;

class RaceHud : public Component {
 public:
  Ref<Text> speed;
  Ref<Text> score;
  Ref<Text> distance;
  Ref<Text> modeLine;
  Ref<Text> damage;
  Ref<Text> countdown;
  Ref<Text> status;
  Ref<Text> replay;
  Ref<GameObject> replayButton;
  Ref<Text> ghostGap;
  Ref<HoldButton> gas;
  Ref<HoldButton> brake;
  Ref<HoldButton> left;
  Ref<HoldButton> right;
  Ref<HoldButton> nitro;

  void LateUpdate() override;
  // 1× → 2× → paused → 1×.
  void NextReplaySpeed();

  static void reflect(Reflect<RaceHud>& r);

 private:
  void handControlsTo(GameObject& car);
  Ref<GameObject> controlsGivenTo_;
};

}  // namespace platform
