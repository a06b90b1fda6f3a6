#pragma once
// Sets the orbit camera's zoom once, shortly after the garage starts (the
// camera measures its own distance at start; this replaces it).

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class GarageCamera;

class CameraSetter : public platform::Component {
 public:
  float desire = 0;
  platform::Ref<game::GarageCamera> GarageCamera;

  void Start() override;

  static void reflect(platform::Reflect<CameraSetter>& r);

 private:
  platform::Sequence applyLater();
};

}  // namespace game
