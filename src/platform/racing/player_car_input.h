#pragma once
// The player's driving: reads the input service and the on-screen buttons
// every frame and writes the inputs of the VehicleController beside it.
//
//   throttle  W, Up arrow, the gas button, "Vertical" above 0
//   brake     S, Down arrow, the brake button, "Vertical" below 0 (held at a
//             standstill it backs the car up)
//   steer     A/D, Left/Right arrows, the left/right buttons (eased in and
//             out), or "Horizontal"; the larger of keys and axis wins
//   handbrake Space          nitro  Left Shift, the nitro button
//   horn      H (the car's CarSounds, which the input puts on the car if
//             it has none, so a driven car is heard)
//
// Only while enabled: the race switches it off to hand the car to the AI
// driver, which then writes the inputs instead. Switching it off lets go of
// every control once.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class HoldButton;
class VehicleController;

class PlayerCarInput : public Component {
 public:
  // On-screen controls (the race's driving screen sets them).
  Ref<HoldButton> gasButton;
  Ref<HoldButton> brakeButton;
  Ref<HoldButton> leftButton;
  Ref<HoldButton> rightButton;
  Ref<HoldButton> nitroButton;
  // How fast keyboard steering moves towards full lock, and back to straight
  // (share of full lock per second).
  float steerSpeed = 4;
  float steerReturnSpeed = 6;

  // The keys' eased steering, -1..1.
  float keySteer() const { return keySteer_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void reflect(Reflect<PlayerCarInput>& r);

 private:
  VehicleController* car();

  Ref<VehicleController> car_;
  float keySteer_ = 0;
};

}  // namespace platform
