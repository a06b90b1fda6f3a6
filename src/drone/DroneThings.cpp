/*
 * Each handler checks the references it needs and skips its work if one is unset. Both sliders
 * write to the same camera, so whichever handler ran last decides the field of view.
 */
#include "drone/DroneThings.h"

#include "platform/engine/game_object.h"

namespace game {

void DroneThings::ResetDronePos() {
  // The rotation becomes the identity; the start point's own rotation is not copied.
  if (Drone && ResetedPos) {
    Drone->transform().setPosition(ResetedPos->transform().position());
    Drone->transform().setRotation(platform::identityRotation());
  }
  // Runs even if the drone could not be moved. Zoom2 keeps its value.
  if (Zoom) Zoom->setValue(-45);
}

void DroneThings::onChangeZoom() {
  if (FPVcamera && Zoom) FPVcamera->fieldOfView = -Zoom->value();
}

void DroneThings::onChangeZoom2() {
  if (FPVcamera && Zoom2) FPVcamera->fieldOfView = -Zoom2->value();
}

// Sets the camera directly and leaves both sliders where they are.
void DroneThings::ResetZoom() {
  if (FPVcamera) FPVcamera->fieldOfView = 45;
}

void DroneThings::reflect(platform::Reflect<DroneThings>& r) {
  r.field("Drone", &DroneThings::Drone)
      .field("ResetedPos", &DroneThings::ResetedPos)
      .field("Zoom", &DroneThings::Zoom)
      .field("Zoom2", &DroneThings::Zoom2)
      .field("FPVcamera", &DroneThings::FPVcamera)
      .op("ResetDronePos", &DroneThings::ResetDronePos)
      .op("onChangeZoom", &DroneThings::onChangeZoom)
      .op("onChangeZoom2", &DroneThings::onChangeZoom2)
      .op("ResetZoom", &DroneThings::ResetZoom);
}

}  // namespace game
