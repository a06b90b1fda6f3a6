#pragma once
// Animation events: calls an animation makes at set times after it starts
// playing. Plays each time its object becomes active; deactivating the
// object stops it.
//
//   {"type": "AnimationEvents", "events": [
//     {"time": 0.5, "call": {"target": "Loader", "component": "LoadingScreenSceneLoader", "op": "StartingLoading"}}]}

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/binding.h"

namespace platform {

struct TimedCall {
  float time = 0;  // seconds of game time after the animation starts
  Binding call;

  static void loadField(TimedCall& t, const Json& j, LoadContext& c);
  static void remapField(TimedCall& t, const RefMap& map) { Binding::remapField(t.call, map); }
};

class AnimationEvents : public Component {
 public:
  std::vector<TimedCall> events;

  void OnEnable() override;
  static void reflect(Reflect<AnimationEvents>& r) { r.field("events", &AnimationEvents::events); }

 private:
  Sequence play();
};


}  // namespace platform
