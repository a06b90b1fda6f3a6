#pragma once
// The traffic of a race: a fixed pool of traffic cars, placed in their
// lanes ahead of the player and recycled once they fall behind. Cars are
// never created or destroyed while the race runs.
//
// Every activation and deactivation of a pooled car goes through setCarActive,
// which raises `carToggled`: the online relay listens there to mirror the
// traffic on the other client.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"

namespace platform {

class GameObject;
class Road;

class TrafficPool : public Component {
 public:
  // Raised with the car's object and its new state.
  Signal<GameObject*, bool> carToggled;

  // Activates or deactivates one pooled car; the only way the pool does it.
  void setCarActive(GameObject& car, bool active);

  // The race tells the pool which way the lanes run before it starts.
  void configure(bool twoWay);

  static void reflect(Reflect<TrafficPool>& r);
};

}  // namespace platform
