#pragma once
// Switches one scene object on for online play only: the object is active
// when "Multiplayer" reads 1 as the component starts, inactive otherwise.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class TrafficSetter : public platform::Component {
 public:
  platform::Ref<platform::GameObject> TrafficGO;

  void Start() override;

  static void reflect(platform::Reflect<TrafficSetter>& r) { r.field("TrafficGO", &TrafficSetter::TrafficGO); }
};

}  // namespace game
