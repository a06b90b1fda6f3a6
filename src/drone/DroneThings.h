#pragma once
// The drone scene's buttons and sliders: putting the drone back at its start
// point, and the first-person camera's zoom. The sliders hold the negated
// field of view (a slider at -60 gives 60 degrees).

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/camera.h"
#include "platform/ui/widgets.h"

namespace game {

class DroneThings : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Drone;
  platform::Ref<platform::GameObject> ResetedPos;
  platform::Ref<platform::Slider> Zoom;
  platform::Ref<platform::Slider> Zoom2;
  platform::Ref<platform::Camera> FPVcamera;

  // The drone stands upright at the start point (it keeps its velocity) and
  // the first slider goes to -45.
  void ResetDronePos();
  void onChangeZoom();
  void onChangeZoom2();
  void ResetZoom();

  static void reflect(platform::Reflect<DroneThings>& r);
};

}  // namespace game
