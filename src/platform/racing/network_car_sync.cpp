/*
 * Carries a car's pose and velocity from its owner to the other clients. The owner only writes to
 * the stream; elsewhere each valid reading replaces the stored pose, from which the frame update
 * works out a target and moves the car towards it. The first remote update also takes the car away
 * from local physics and controls, since those would pull against the received motion.
 */
#include "platform/racing/network_car_sync.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/physics/physics.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

// A car without a network view counts as local, so it is never turned into a puppet.
bool NetworkCarSync::remote() const {
  const auto* view = gameObject().getComponent<NetworkView>();
  return view && !view->isMine();
}

void NetworkCarSync::OnSerializeView(NetStream& stream) {
  if (stream.isWriting()) {
    const Rigidbody* body = gameObject().getComponent<Rigidbody>();
    const Vec3 p = transform().position();
    const Quat q = transform().rotation();
    // Without a body the velocity is sent as zero, so receivers hold the pose instead of carrying
    // it forward.
    const Vec3 v = body ? body->velocity() : Vec3{0, 0, 0};
    // Sent from a table: g++ 12 at -O2 reads NetStream::send(Vec3)'s
    // temporaries as possibly uninitialised strings (a false alarm).
    const NetValue values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z};
    // The reading branch takes position, rotation and velocity in this order, so both sides have
    // to change together.
    for (const NetValue& value : values) stream.send(value);
    return;
  }
  const Vec3 p = stream.receiveVec3();
  const Quat q = stream.receiveQuat();
  const Vec3 v = stream.receiveVec3();
  // A short or garbled stream leaves the last good pose in place.
  auto finite = [](Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); };
  // The length test turns away a rotation close to zero, which cannot be normalised into a
  // direction.
  if (!finite(p) || !finite(v) || !std::isfinite(q.w) || glm::length(q) < 0.5f) return;
  position_ = p;
  rotation_ = glm::normalize(q);
  velocity_ = v;
  // Stamped with this client's own clock, so the clients' clocks need not agree.
  receivedAt_ = world().time().unscaledTime();
  received_ = true;
}


bool NetworkCarSync::target(Vec3& position, Quat& rotation) const {
  if (!received_) return false;
  // At 20 m/s and a limit of 0.25 s the target runs at most 5 m ahead of the last pose, then waits
  // there if nothing more arrives.
  const double since = std::clamp(world().time().unscaledTime() - receivedAt_, 0.0, static_cast<double>(maxExtrapolation));
  position = position_ + velocity_ * static_cast<float>(since);
  rotation = rotation_;
  return true;
}

void NetworkCarSync::becomePuppet() {
  puppet_ = true;
  GameObject& car = gameObject();
  if (auto* body = car.getComponent<Rigidbody>()) body->setKinematic(true);
  if (auto* controller = car.getComponent<VehicleController>()) controller->SetCanControl(false);
  if (auto* input = car.getComponent<PlayerCarInput>()) input->setEnabled(false);
}

void NetworkCarSync::Update() {
  if (!remote()) return;
  // Done before asking for a target, so a remote car stops driving itself even while no pose has
  // come.
  if (!puppet_) becomePuppet();
  Vec3 wantAt;
  Quat wantTurn;
  if (!target(wantAt, wantTurn)) return;
  Transform& t = transform();
  const float dt = world().time().deltaTime();
  // The exponential makes the glide independent of frame rate: with smoothing 12 a frame of 1/60 s
  // closes about 18% of the gap, and two half frames close as much as one whole.
  const float share = 1 - std::exp(-smoothing * dt);
  if (glm::length(wantAt - t.position()) > snapDistance) {
    t.setPosition(wantAt);
    t.setRotation(wantTurn);
    return;
  }
  t.setPosition(glm::mix(t.position(), wantAt, share));
  t.setRotation(glm::slerp(t.rotation(), wantTurn, share));
}

void NetworkCarSync::reflect(Reflect<NetworkCarSync>& r) {
  r.field("smoothing", &NetworkCarSync::smoothing)
      .field("maxExtrapolation", &NetworkCarSync::maxExtrapolation)
      .field("snapDistance", &NetworkCarSync::snapDistance);
}

}  // namespace platform
