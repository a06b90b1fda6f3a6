#pragma once
// A follow-camera holder: it keeps the scene's main camera, its own object
// as the target, an offset in the target's frame and a follow factor. It
// moves no camera (the drone flies with its first-person camera).

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/camera.h"

namespace game {

class DroneCameraController : public platform::Component {
 public:
  platform::Ref<platform::Camera> cam;
  platform::Ref<platform::GameObject> target;
  platform::Vec3 camOffsetPos{0, 2.5f, -8};
  float camFollowSpeedSnap = 0.8f;

  void Awake() override {
    cam = platform::Camera::main(world());
    target = &gameObject();
  }

  static void reflect(platform::Reflect<DroneCameraController>& r) {
    r.field("camOffsetPos", &DroneCameraController::camOffsetPos)
        .field("camFollowSpeedSnap", &DroneCameraController::camFollowSpeedSnap);
  }
};

}  // namespace game
