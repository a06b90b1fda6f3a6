#pragma once
// Stand-ins for the networking service's per-object components, so car
// templates can carry them and the garage can strip them from its display
// cars. Online play fills them in later; for now they hold only their
// settings and do nothing.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

// Identifies a networked object across the clients of a room.
class NetworkView : public Component {
 public:
  int viewID = 0;

  static void reflect(Reflect<NetworkView>& r) { r.field("viewID", &NetworkView::viewID); }
};

// Mirrors a car's position and controls to the other clients through a view.
class VehicleNetworkSync : public Component {
 public:
  Ref<NetworkView> view;

  static void reflect(Reflect<VehicleNetworkSync>& r) { r.field("view", &VehicleNetworkSync::view); }
};

}  // namespace platform
