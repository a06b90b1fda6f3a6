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
  game::GarageCamera* GarageCamera = nullptr;

  void Start() override;

  static void reflect(platform::Reflect<CameraSetter>& r);

 private:
  platform::Sequence applyLater();
};

}  // namespace game
