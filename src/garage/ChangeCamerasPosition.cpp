/*
 * Moves the orbit camera to a preset viewpoint by copying position and rotation onto its
 * transform.
 */
#include "garage/ChangeCamerasPosition.h"

#include "garage/GarageCamera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace game {

void ChangeCamerasPosition::SetPosition(platform::GameObject* viewpoint) {
  if (!viewpoint || !GarageCamera) {
    world().log().warning(viewpoint ? "ChangeCamerasPosition: no orbit camera set" : "ChangeCamerasPosition: no viewpoint given");
    return;
  }
  platform::Transform& cam = GarageCamera->transform();
  // The camera's own angles and zoom are not touched, so while its timer runs it eases its
  // rotation from here toward those angles.
  cam.setPosition(viewpoint->transform().position());
  cam.setRotation(viewpoint->transform().rotation());
}

void ChangeCamerasPosition::reflect(platform::Reflect<ChangeCamerasPosition>& r) {
  r.field("GarageCamera", &ChangeCamerasPosition::GarageCamera).op("SetPosition", &ChangeCamerasPosition::SetPosition);
}

}  // namespace game
