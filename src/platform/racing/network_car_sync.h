#pragma once
// A networked car's state across the clients of a room. On the client that
// owns the car's NetworkView it writes the car's position, rotation and
// velocity into the view's stream (at the service's serialisation rate). On
// every other client the car is a puppet: its body turns kinematic, its
// controller and the player's input let go, and every frame it glides
// towards the last received pose, carried forward by the received velocity
// for the time since that pose was sent (at most `maxExtrapolation`). A car
// further than `snapDistance` from where it should be is put there at once.
//
// Scene file, on a networked car template's root (next to its NetworkView):
//   { "type": "NetworkCarSync", "smoothing": 12, "maxExtrapolation": 0.25, "snapDistance": 20 }

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/net/network_service.h"

namespace platform {

class NetworkCarSync : public Component, public NetworkObserver {
 public:
  float smoothing = 12;           // per second: the share of the gap closed grows as 1 - e^(-smoothing * dt)
  float maxExtrapolation = 0.25f;  // seconds a received pose is carried forward at most
  float snapDistance = 20;        // metres

  void Update() override;
  void OnSerializeView(NetStream& stream) override;

  // Whether the pose comes from the network here (the view is another's).
  bool remote() const;
  // Where the car should be now from what was received; false before anything came.
  bool target(Vec3& position, Quat& rotation) const;

  static void reflect(Reflect<NetworkCarSync>& r);

 private:
  void becomePuppet();

  bool received_ = false;
  bool puppet_ = false;
  Vec3 position_{0, 0, 0};
  Quat rotation_{1, 0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  double receivedAt_ = 0;  // our unscaled time when it came
};

}  // namespace platform
