#include "garage/CameraSetter.h"

#include "garage/GarageCamera.h"
#include "platform/engine/sequence.h"

namespace game {

void CameraSetter::Start() { StartSequence(applyLater()); }

platform::Sequence CameraSetter::applyLater() {
  // The camera measures its distance when it starts; this comes after it.
  co_await platform::WaitSeconds(0.1);
  if (GarageCamera) GarageCamera->desiredDistance = desire;
}

void CameraSetter::reflect(platform::Reflect<CameraSetter>& r) {
  r.field("desire", &CameraSetter::desire).field("GarageCamera", &CameraSetter::GarageCamera);
}

}  // namespace game
