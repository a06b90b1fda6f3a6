#pragma once
// References to the drone's touch HUD: the panel and its two sticks (turning
// and climbing, moving). It has no behaviour of its own.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class DroneUI : public platform::Component {
 public:
  platform::Ref<platform::GameObject> droneUIPanel;
  platform::Ref<platform::GameObject> uiJoystickDroneYawThrottle;
  platform::Ref<platform::GameObject> uiJoysticDroneMovement;

  static void reflect(platform::Reflect<DroneUI>& r) {
    r.field("droneUIPanel", &DroneUI::droneUIPanel)
        .field("uiJoystickDroneYawThrottle", &DroneUI::uiJoystickDroneYawThrottle)
        .field("uiJoysticDroneMovement", &DroneUI::uiJoysticDroneMovement);
  }
};

}  // namespace game
