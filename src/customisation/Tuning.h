#pragma once
// The plate-and-flag tuning panel's controller. For the shown car it swaps
// the car's plate displays for the pair of the chosen format, splits the
// stored plate number into the format's texts, shows the format's sample
// number, ticks the chosen format and flag, and shows or hides the car's
// flag. Every choice is stored per car ("PlateType", "PlateNum" and
// "FlagType" followed by the car identity).

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/widgets.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/ui/text.h"


namespace game {

class AdditionalTuning;
class PlateNums;
class PlateNumsSystem;

class Tuning : public platform::Component {
 public:
  platform::Ref<platform::VehicleController> car;
  std::vector<platform::Ref<PlateNums>> Plates = std::vector<platform::Ref<PlateNums>>(2);
  platform::Ref<platform::VehicleSceneManager> ZPTsm;  // unset: the running registry
  std::vector<platform::Ref<platform::GameObject>> Ticks;
  platform::Ref<platform::Text> TextHolder;
  std::vector<platform::Ref<platform::GameObject>> FlagsTick;
  std::vector<platform::Picture> FlagsImg;
  platform::Ref<platform::SharedMaterial> Flag;
  platform::Ref<platform::GameObject> FlagGo;

  static constexpr const char* kGarageScene = "MainMenu";
  static constexpr double kFirstShowDelay = 0.5;

  void Start() override;

  void applyplatesnums() { findplate(); }
  void findplate();
  void SetPlateType(int x);
  // `nums` holds the typed number (an input field, or a text).
  void ok(platform::GameObject* nums);
  void ChangeFlag(int x);
  void CheckFlags();
  void CheckTicks();
  void CheckTickFlag();

  static void reflect(platform::Reflect<Tuning>& r);

 private:
  // The shown car, taken again from the registry; false when there is none.
  bool refreshCar();
  std::string identity() const;
  void showFlagPicture(int flag);
  // The stored flag, -1 for none; one it has no picture for reads as none
  // (said in `log`).
  int storedFlag(platform::Log& log);
};

// The car's plate displays (its object tagged "NumPlate"), or null.
PlateNumsSystem* plateSystemOf(platform::GameObject& car);
// Shows format t's pair of displays (and hides the others), makes it the
// car's current pair and writes `number` into it when the length fits the
// format. Returns the pair written to (empty entries when the car has no
// displays for t).
std::vector<platform::Ref<PlateNums>> showPlates(platform::GameObject& car, int format, const std::string& number);

}  // namespace game
