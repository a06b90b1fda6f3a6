// The Rigidbody component: settings, velocities and forces on its body.

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace platform {

using namespace physics_detail;

// body_ is left out on purpose: it is owned by one component, and a copy holding the same pointer
// would hand it to freeBody a second time on destruction.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      centerOfMass(other.centerOfMass) {}

Rigidbody::~Rigidbody() {
  if (body_) body_->impl->freeBody(body_);
}

void Rigidbody::OnEnable() {
  // Content files are refused for it; game code adding a second body gets
  // none for it and a line saying so.
  if (gameObject().getComponent<Rigidbody>() != this) {
    world().log().error("A second Rigidbody on '" + gameObject().path() + "' is ignored: an object has at most one");
    // The refused component gets no body here, so its setters just store their fields and its
    // forces do nothing.
    return;
  }
  physicsOf(world()).impl().enableBody(*this);
}
void Rigidbody::OnDisable() { physicsOf(world()).impl().disableBody(*this); }
void Rigidbody::OnDestroy() {
  // The body goes first, then the colliders below it are looked at. One that still finds a
  // Rigidbody is passed over, since it belongs to that body's shape.
  physicsOf(world()).impl().disableBody(*this);
  // Colliders left without a body stand alone as scenery again.
  std::vector<Collider*> colliders;
  gameObject().getComponentsInChildren(colliders);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled() && !c->destroyed() && !c->attachedRigidbody()) physicsOf(world()).impl().enableCollider(*c);
}

void Rigidbody::setMass(float m) {
  // The field is written even without a body, and before applySettings, which is handed this
  // component along with the body.
  mass = m;
  if (body_) body_->impl->applySettings(*body_, *this);
}
void Rigidbody::setDrag(float d) {
  drag = d;
  if (body_) body_->impl->applySettings(*body_, *this);
}
void Rigidbody::setAngularDrag(float d) {
  angularDrag = d;
  if (body_) body_->impl->applySettings(*body_, *this);
}
void Rigidbody::setUseGravity(bool on) {
  useGravity = on;
  if (body_) body_->impl->applySettings(*body_, *this);
}
void Rigidbody::setKinematic(bool on) {
  isKinematic = on;
  if (body_) body_->impl->applySettings(*body_, *this);
}

namespace {
// The body when it is simulated and can be pushed.
btRigidBody* pushable(physics_detail::Body* b) {
  // Setters and forces all pass through here, so on a body that is missing, out of the world or
  // kinematic they are dropped silently, not kept for later.
  if (!b || !b->rigid || !b->inWorld || b->rigid->isKinematicObject()) return nullptr;
  return b->rigid.get();
}
}  // namespace

// Reading asks for less than setting: a kinematic body, or one out of the world, still reports its
// velocity.
Vec3 Rigidbody::velocity() const { return body_ && body_->rigid ? toVec(body_->rigid->getLinearVelocity()) : Vec3(0); }

void Rigidbody::setVelocity(Vec3 v) {
  if (btRigidBody* r = pushable(body_)) r->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ && body_->rigid ? toVec(body_->rigid->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (btRigidBody* r = pushable(body_)) r->setAngularVelocity(toBt(w));
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
  if (!body_ || !body_->rigid) return Vec3(0);
  const btRigidBody& r = *body_->rigid;
  // Bullet wants the point as an offset from the centre of mass, in world axes, and adds spin ×
  // offset to the linear velocity. A spin of (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6).
  return toVec(r.getVelocityInLocalPoint(toBt(worldPoint) - r.getCenterOfMassPosition()));
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* r = pushable(body_);
  if (!r) return;
  switch (mode) {
    case ForceMode::Force: r->applyCentralForce(toBt(force)); break;
    // Scaling by mass cancels Bullet's division by it: 3 on a mass of 1200 becomes a force of
    // 3600, which accelerates the body by 3 again.
    case ForceMode::Acceleration: r->applyCentralForce(toBt(force * mass)); break;
    case ForceMode::Impulse: r->applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + toBt(force)); break;
  }
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* r = pushable(body_);
  if (!r) return;
  // Bullet's applyForce and applyImpulse take this offset, not the world point; passing the point
  // itself would give a torque that grows with distance from the world's origin.
  const btVector3 arm = toBt(worldPoint) - r->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: r->applyForce(toBt(force), arm); break;
    case ForceMode::Acceleration: r->applyForce(toBt(force * mass), arm); break;
    case ForceMode::Impulse: r->applyImpulse(toBt(force), arm); break;
    // Setting the velocity directly, as AddForce does, would lose the turn. The mass-scaled
    // impulse changes the linear velocity by `force`, while the spin it adds still depends on the
    // inertia.
    case ForceMode::VelocityChange: r->applyImpulse(toBt(force * mass), arm); break;
  }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* r = pushable(body_);
  if (!r) return;
  switch (mode) {
    case ForceMode::Force: r->applyTorque(toBt(torque)); break;
    // Spin-ups whatever the inertia: added to the spin with the step.
    case ForceMode::Acceleration: body_->pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: r->applyTorqueImpulse(toBt(torque)); break;
    case ForceMode::VelocityChange: r->setAngularVelocity(r->getAngularVelocity() + toBt(torque)); break;
  }
}

void Rigidbody::MovePosition(Vec3 position) {
  // Only a request: the pose doesn't change here, and a later call replaces a target still
  // waiting. Kinematic bodies are accepted too, as this doesn't go through pushable.
  if (body_) body_->movePosition = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
  // Normalised because a rotation must be a unit quaternion; glm turns an all-zero one into the
  // identity.
  if (body_) body_->moveRotation = glm::normalize(rotation);
}

void Rigidbody::refreshShape() {
  if (!body_) return;
  // Rebuilds at once, without going through markShapeDirty.
  body_->impl->buildBodyShape(*body_, *this);
}

void Rigidbody::reflect(Reflect<Rigidbody>& r) {
  r.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("centerOfMass", &Rigidbody::centerOfMass);
}

}  // namespace platform
