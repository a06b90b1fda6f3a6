#pragma once
// The driving camera, on the race's camera object (tagged "ZPT_Camera",
// beside a Camera). It follows the player's car in LateUpdate, after the
// car has moved for the frame:
//
//   TPS  behind and above the car, looking at it, easing towards its place
//        (followRate per second: the share of the gap closed is
//        1 - e^(-rate × dt), the same for the same frame times)
//   FPS  in the cabin, facing where the car faces: at the driver's eye of a car
//        made by code (CarBody), else at fpsOffset
//   TOP  high above the car, looking straight down, car's forward up
// WHEEL, FIXED and CINEMATIC are not built yet and show TPS.
//
// ChangeCamera cycles TPS -> FPS -> TOP -> TPS. Without a car set, it picks
// up the object tagged "Player" once there is one.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

enum class CameraMode : uint8_t { TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP };

class KX_CarCamera : public Component {
 public:
  Ref<GameObject> playerCar;
  CameraMode cameraMode = CameraMode::TPS;  // in a content file: its number, TPS is 0
  float distance = 6;                       // TPS: metres behind the car
  float height = 2.2f;                      // TPS: metres above it
  float lookHeight = 1;                     // the point above the car it looks at
  float followRate = 6;                     // TPS and TOP easing, per second
  Vec3 fpsOffset{0, 1.1f, 0.3f};            // FPS: the driver's eye in the car's frame
  float topHeight = 25;                     // TOP: metres above the car

  void ChangeCamera();
  void LateUpdate() override;

  static void reflect(Reflect<KX_CarCamera>& r);

 private:
  bool placed_ = false;  // the first frame (and a mode change) jumps into place
};

}  // namespace platform
