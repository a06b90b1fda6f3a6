#pragma once
// The networking service's per-object components. A NetworkView names an
// object across the clients of a room: remote calls go to the view's
// object, and its observers stream its state. Views placed in a scene keep
// the id the scene gives them (owned by no player); networked objects get
// theirs from the service (NetworkService::instantiate).

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/net/net_types.h"

namespace platform {

// Identifies a networked object across the clients of a room.
class NetworkView : public Component {
 public:
  int viewID = 0;
  // The creator's actor number; 0 for a view placed in a scene or a room object.
  int32_t ownerActorNr = 0;
  // Made by the service (instantiate or instantiateRoomObject), not placed in a scene.
  bool networked = false;
  // The local player's networked object when the connection went: it is
  // this client's alone from then on (mine, and never streamed).
  bool keptOffline = false;

  // Owned by the local player (a scene view or room object is the master client's).
  bool isMine() const;
  bool isSceneView() const { return ownerActorNr == 0; }
  // Shorthand for the service's rpc on this view.
  bool RPC(std::string_view method, RpcTarget target, NetValue arg = {}) const;

  void Awake() override;

  static void reflect(Reflect<NetworkView>& r) { r.field("viewID", &NetworkView::viewID); }
};

// Mirrors a car's position and controls to the other clients through a view.
class VehicleNetworkSync : public Component {
 public:
  Ref<NetworkView> view;

  static void reflect(Reflect<VehicleNetworkSync>& r) { r.field("view", &VehicleNetworkSync::view); }
};

}  // namespace platform
