#pragma once
// Viewpoint buttons: jump the orbit camera to a preset place. While the
// camera still steers itself it orbits on from there; once its timer has run
// out it stays at the viewpoint and only turns toward the target.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class GameObject;
}

namespace game {

class GarageCamera;

class ChangeCamerasPosition : public platform::Component {
 public:
  platform::Ref<game::GarageCamera> GarageCamera;

  // Places the orbit camera at the viewpoint's position and rotation.
  void SetPosition(platform::GameObject* viewpoint);

  static void reflect(platform::Reflect<ChangeCamerasPosition>& r);
};

}  // namespace game
