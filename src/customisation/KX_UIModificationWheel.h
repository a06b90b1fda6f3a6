#pragma once
// A shop button for one wheel of the wheel catalogue. It shows the
// catalogue price (and the buy control) until the shown car owns the wheel;
// Buy charges the button's own price, fits the wheel through the car's wheel
// manager and plays the purchase sound. Too few coins shows the
// not-enough-coins message and charges nothing.

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"


namespace game {

class KX_VehicleUpgrade_WheelManager;

class KX_UIModificationWheel : public platform::Component {
 public:
  int wheelIndex = 0;
  int price = 5000;  // what Buy charges
  bool purchased = false;
  platform::Ref<platform::GameObject> buyButton;
  platform::Ref<platform::Text> priceText;
  platform::AudioClip purchaseSound;
  // Shown while the shown car has this wheel fitted (may be left empty).
  platform::Ref<platform::GameObject> fittedMark;

  void OnEnable() override { CheckPurchase(); }
  void Update() override { showFitted(); }

  void CheckPurchase();
  // Fits the wheel (free): the wheel manager also marks it bought.
  void Upgrade();
  // Fits the wheel again if the shown car owns it; an unowned wheel is not
  // fitted (the fit control sits under the buy control).
  void Fit();
  void Buy();
  void showFitted();

  static void reflect(platform::Reflect<KX_UIModificationWheel>& r);
};

// The active wheel manager of the scene (the shown car's), or null.
KX_VehicleUpgrade_WheelManager* activeWheelManager(platform::World& world);

}  // namespace game
