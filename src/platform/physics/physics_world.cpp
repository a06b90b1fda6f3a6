// The dynamics world: bodies in and out, transforms both ways, the step,
// ray casts and the collision callbacks.

#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/guard.h"
#include "platform/engine/world.h"

namespace platform::physics_detail {

namespace {
// A kinematic body whose object jumps further than this in one step was
// placed, not driven: it arrives without sweeping what lies between.
constexpr float kKinematicJump = 5.0f;            // metres
constexpr float kKinematicTurnJump = 0.7071068f;  // cos of half of 90°: a turn of more than 90°
// Rays longer than this lose precision in Bullet's hit fraction.
constexpr float kLongestRay = 10000.0f;
// A dynamic body with no collider still turns, like a ball of 1 m.
constexpr float kBareInertia = 0.1f;

btTransform withOffset(Vec3 position, Quat rotation, Vec3 offset) {
  return toBt(position + rotation * offset, rotation);
}

bool jumped(Vec3 fromP, Quat fromQ, Vec3 toP, Quat toQ) {
  return glm::length(toP - fromP) > kKinematicJump || std::fabs(glm::dot(fromQ, toQ)) < kKinematicTurnJump;
}
}  // namespace

WorldImpl::WorldImpl() { dynamics.setGravity(btVector3(0, -9.81f, 0)); }

WorldImpl::~WorldImpl() {
  for (auto& [id, b] : bodies) {
    removeFromWorld(*b);
    if (Rigidbody* rb = b->rigidbody) rb->body_ = nullptr;
    if (Collider* c = b->collider) c->static_ = nullptr;
  }
}

void WorldImpl::report(const std::string& text) const {
  if (world) world->log().error(text);
}

// Bodies -----------------------------------------------------------------------

void WorldImpl::addToWorld(Body& b) {
  if (b.inWorld) return;
  if (b.rigid) {
    dynamics.addRigidBody(b.rigid.get());
    // Never asleep: forces come from game code, and a sleeping body would miss them.
    b.rigid->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    dynamics.addCollisionObject(b.solid.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  b.inWorld = true;
}

void WorldImpl::removeFromWorld(Body& b) {
  if (!b.inWorld) return;
  if (b.rigid)
    dynamics.removeRigidBody(b.rigid.get());
  else
    dynamics.removeCollisionObject(b.solid.get());
  b.inWorld = false;
}

void WorldImpl::freeBody(Body* b) {
  if (!b) return;
  removeFromWorld(*b);
  if (Rigidbody* rb = b->rigidbody; rb && rb->body_ == b) rb->body_ = nullptr;
  if (Collider* c = b->collider; c && c->static_ == b) c->static_ = nullptr;
  bodies.erase(b->id);
}

void WorldImpl::enableBody(Rigidbody& rb) {
  if (rb.body_) return;
  if (!world) world = &rb.world();
  auto owned = std::make_unique<Body>();
  Body& b = *owned;
  b.id = nextId++;
  b.impl = this;
  b.rigidbody = &rb;
  b.object = &rb.gameObject();
  bodies.emplace(b.id, std::move(owned));
  rb.body_ = &b;

  // Colliders below that stood alone join this body instead.
  std::vector<Collider*> colliders;
  rb.gameObject().getComponentsInChildren(colliders);
  for (Collider* c : colliders)
    if (c->static_ && c->attachedRigidbody() == &rb) freeBody(c->static_);

  b.rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(rb.mass, nullptr, nullptr));
  b.rigid->setUserPointer(&b);
  const Transform& t = rb.transform();
  b.seenPosition = t.position();
  b.seenRotation = t.rotation();
  b.centerOfMass = rb.centerOfMass;
  b.rigid->setCenterOfMassTransform(withOffset(b.seenPosition, b.seenRotation, b.centerOfMass));
  b.rigid->setCollisionShape(&emptyShape);
  applySettings(b, rb);
  // The shape is made before the next step or ray cast, so colliders set up
  // in the same frame are all in it.
  b.shapeDirty = true;
  shapesDirty = true;
}

void WorldImpl::disableBody(Rigidbody& rb) { freeBody(rb.body_); }

void WorldImpl::buildBodyShape(Body& b, Rigidbody& rb) {
  removeFromWorld(b);
  b.shapeDirty = false;

  // The body's transform sits at its centre of mass, so the parts sit around it.
  const btTransform pose = b.rigid->getCenterOfMassTransform();
  const Vec3 oldCentre = b.centerOfMass;
  b.centerOfMass = rb.centerOfMass;
  const Transform& t = rb.transform();
  const Vec3 position = t.position();
  const Quat rotation = t.rotation();
  const Quat toLocal = glm::inverse(rotation);

  auto compound = std::make_unique<btCompoundShape>(true);
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::vector<Ref<Collider>> partColliders;
  const Collider* first = nullptr;
  auto walk = [&](auto& self, GameObject& o, bool top) -> void {
    if (!top && o.getComponent<Rigidbody>()) return;  // a body of its own
    if (!o.activeInHierarchy()) return;
    for (Collider* c : o.getComponents<Collider>()) {
      if (!c->isActiveAndEnabled()) continue;
      Problem problem;
      auto shape = makeShape(*c, b, true, &problem);
      if (!shape) {
        report(describe(*c, problem));
        continue;
      }
      const Quat partRotation = toLocal * o.transform().rotation();
      const Vec3 at = toLocal * (o.transform().position() - position) + partRotation * c->center - b.centerOfMass;
      compound->addChildShape(toBt(at, partRotation), shape.get());
      parts.push_back(std::move(shape));
      partColliders.push_back(c);
      if (!first) first = c;
    }
    for (size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), false);
  };
  walk(walk, rb.gameObject(), true);

  // An empty compound has no bounds, which Bullet takes for a body flown off.
  b.rigid->setCollisionShape(parts.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get());
  b.shape = parts.empty() ? nullptr : std::move(compound);
  b.parts = std::move(parts);
  b.partColliders = std::move(partColliders);
  // Bullet has one friction per body: the first collider's.
  b.rigid->setFriction(first ? first->friction : 0.6f);
  b.rigid->setRestitution(first ? first->restitution : 0.0f);
  // Keep the object where it is when the centre of mass moved.
  if (b.centerOfMass != oldCentre) {
    const Quat q = toQuat(pose.getRotation());
    const Vec3 objectAt = toVec(pose.getOrigin()) - q * oldCentre;
    b.rigid->setCenterOfMassTransform(withOffset(objectAt, q, b.centerOfMass));
  }
  applySettings(b, rb);
}

void WorldImpl::applySettings(Body& b, Rigidbody& rb) {
  removeFromWorld(b);
  if (Problem problem = problemOf(rb)) {
    report(describe(rb, problem) + "; the body takes no part until it is set right");
    return;
  }
  btRigidBody& r = *b.rigid;
  const bool wasKinematic = r.isKinematicObject();
  if (rb.isKinematic) {
    r.setMassProps(0, btVector3(0, 0, 0));
    if (!wasKinematic) {
      r.setLinearVelocity(btVector3(0, 0, 0));
      r.setAngularVelocity(btVector3(0, 0, 0));
    }
  } else {
    btVector3 inertia(0, 0, 0);
    if (b.parts.empty())
      inertia.setValue(kBareInertia * rb.mass, kBareInertia * rb.mass, kBareInertia * rb.mass);
    else
      b.shape->calculateLocalInertia(rb.mass, inertia);
    r.setMassProps(rb.mass, inertia);
  }
  // setMassProps marks a massless body static; a kinematic one must stay kinematic to be driven.
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.setCollisionFlags(flags);
  r.setInterpolationWorldTransform(r.getWorldTransform());
  r.updateInertiaTensor();
  r.setDamping(rb.drag, rb.angularDrag);
  if (rb.useGravity) {
    r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(dynamics.getGravity());
  } else {
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
  }
  if (rb.isActiveAndEnabled()) addToWorld(b);
}

void WorldImpl::markShapeDirty(Rigidbody& rb) {
  if (!rb.body_) return;
  rb.body_->shapeDirty = true;
  shapesDirty = true;
}

void WorldImpl::enableCollider(Collider& c) {
  if (!world) world = &c.world();
  if (Rigidbody* rb = c.attachedRigidbody()) {
    markShapeDirty(*rb);
    return;
  }
  if (c.static_) return;
  auto owned = std::make_unique<Body>();
  Body& b = *owned;
  b.id = nextId++;
  b.impl = this;
  b.collider = &c;
  b.object = &c.gameObject();
  b.solid = std::make_unique<btCollisionObject>();
  b.solid->setUserPointer(&b);
  b.shapeDirty = true;  // made before the next step or ray cast, once its settings are in
  shapesDirty = true;
  c.static_ = &b;
  bodies.emplace(b.id, std::move(owned));
}

void WorldImpl::buildStaticShape(Body& b, Collider& c) {
  removeFromWorld(b);
  b.shapeDirty = false;
  b.offset = btTransform::getIdentity();
  b.offset.setOrigin(toBt(c.center));
  Problem problem;
  auto shape = makeShape(c, b, false, &problem);
  if (!shape) {
    report(describe(c, problem) + "; it takes no part");
    return;
  }
  b.solid->setCollisionShape(shape.get());
  b.shape = std::move(shape);
  b.solid->setFriction(c.friction);
  b.solid->setRestitution(c.restitution);
  const Transform& t = c.transform();
  b.seenPosition = t.position();
  b.seenRotation = t.rotation();
  b.solid->setWorldTransform(toBt(b.seenPosition, b.seenRotation) * b.offset);
  addToWorld(b);
}

void WorldImpl::disableCollider(Collider& c) {
  if (c.static_) {
    freeBody(c.static_);
    return;
  }
  if (Rigidbody* rb = c.attachedRigidbody()) markShapeDirty(*rb);
}

// The step ---------------------------------------------------------------------

void WorldImpl::flush() {
  if (!shapesDirty) return;
  shapesDirty = false;
  for (auto& [id, b] : bodies) {
    if (!b->shapeDirty) continue;
    if (Rigidbody* rb = b->rigidbody)
      buildBodyShape(*b, *rb);
    else if (Collider* c = b->collider)
      buildStaticShape(*b, *c);
  }
}

void WorldImpl::step(float seconds) {
  if (stepping || !(seconds > 0)) return;
  stepping = true;
  flush();
  transformsIn(seconds);
  dynamics.stepSimulation(seconds, 0);  // exactly one step of `seconds`
  transformsOut();
  collisions();  // a listener asking for a step meanwhile is refused
  stepping = false;
}

void WorldImpl::transformsIn(float seconds) {
  for (auto& [id, owned] : bodies) {
    Body& b = *owned;
    GameObject* o = b.object;
    if (!b.inWorld || !o) continue;
    const Vec3 position = o->transform().position();
    const Quat rotation = o->transform().rotation();
    const bool moved = position != b.seenPosition || rotation != b.seenRotation;
    if (!b.rigid) {
      if (moved) {
        b.solid->setWorldTransform(toBt(position, rotation) * b.offset);
        dynamics.updateSingleAabb(b.solid.get());
      }
    } else if (b.rigid->isKinematicObject()) {
      const Vec3 toP = b.movePosition.value_or(position);
      const Quat toQ = b.moveRotation.value_or(rotation);
      const btTransform target = withOffset(toP, toQ, b.centerOfMass);
      if (moved && !b.movePosition && !b.moveRotation && jumped(b.seenPosition, b.seenRotation, toP, toQ)) {
        b.rigid->setWorldTransform(target);  // placed: arrives at rest
        b.rigid->setInterpolationWorldTransform(target);
      } else
        b.rigid->setWorldTransform(target);  // driven: Bullet takes its velocity from the move
    } else {
      btRigidBody& r = *b.rigid;
      if (moved || b.movePosition || b.moveRotation) {
        // Put where game code says, keeping its velocity.
        const btTransform now = r.getCenterOfMassTransform();
        const Quat q = moved ? rotation : toQuat(now.getRotation());
        const Vec3 p = moved ? position : toVec(now.getOrigin()) - q * b.centerOfMass;
        r.setCenterOfMassTransform(withOffset(b.movePosition.value_or(p), b.moveRotation.value_or(q), b.centerOfMass));
      }
      if (b.pendingAngularAcceleration != Vec3(0)) {
        r.setAngularVelocity(r.getAngularVelocity() + toBt(b.pendingAngularAcceleration * seconds));
        b.pendingAngularAcceleration = Vec3(0);
      }
    }
    b.seenPosition = position;
    b.seenRotation = rotation;
    if (b.rigid) {
      b.linearBefore = b.rigid->getLinearVelocity();
      b.angularBefore = b.rigid->getAngularVelocity();
      b.centreBefore = b.rigid->getCenterOfMassPosition();
    }
  }
}

void WorldImpl::transformsOut() {
  for (auto& [id, owned] : bodies) {
    Body& b = *owned;
    GameObject* o = b.object;
    const bool moveAsked = b.movePosition || b.moveRotation;
    b.movePosition.reset();
    b.moveRotation.reset();
    if (!b.inWorld || !b.rigid || !o) continue;
    if (b.rigid->isKinematicObject() && !moveAsked) continue;  // it follows its object
    const btTransform& pose = b.rigid->getWorldTransform();
    const Quat q = toQuat(pose.getRotation());
    Transform& t = o->transform();
    t.setPosition(toVec(pose.getOrigin()) - q * b.centerOfMass);
    t.setRotation(q);
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
  }
}

// Collisions -------------------------------------------------------------------

namespace {
// One side of a contact pair this step, summed over its manifolds.
struct PairContact {
  Body* a = nullptr;
  Body* b = nullptr;
  float impulse = 0;
  float strongest = -1;    // the point that pushed hardest speaks for the pair
  btVector3 point{0, 0, 0};
  btVector3 normalOnB{0, 0, 0};  // from b towards a
  bool pressing = false;   // a point at or inside the surface, or one that pushed
};

btVector3 velocityBefore(const Body& b, const btVector3& at) {
  if (!b.rigid) return btVector3(0, 0, 0);
  return b.linearBefore + b.angularBefore.cross(at - b.centreBefore);
}

struct Event {
  Ref<GameObject> self;
  Collision collision;
  bool enter;
};
}  // namespace

void WorldImpl::collisions() {
  // Every manifold of this step, gathered per pair of bodies by id, so the
  // order never depends on where Bullet keeps them.
  std::map<std::pair<uint64_t, uint64_t>, PairContact> now;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    Body* a = static_cast<Body*>(m->getBody0()->getUserPointer());
    Body* b = static_cast<Body*>(m->getBody1()->getUserPointer());
    if (!a || !b || a == b) continue;
    float flip = 1;  // Bullet's normal points from body1 towards body0
    if (a->id > b->id) {
      std::swap(a, b);
      flip = -1;
    }
    PairContact& pair = now[{a->id, b->id}];
    pair.a = a;
    pair.b = b;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      pair.impulse += p.getAppliedImpulse();
      pair.pressing = pair.pressing || p.getDistance() <= 0 || p.getAppliedImpulse() > 0;
      const float strength = p.getAppliedImpulse() - p.getDistance();
      if (strength > pair.strongest) {
        pair.strongest = strength;
        pair.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;  // between the surfaces
        pair.normalOnB = p.m_normalWorldOnB * flip;
      }
    }
  }

  // Enter when the shapes press together; stay touching while Bullet keeps
  // the pair's contact points (a couple of centimetres), so resting bodies
  // do not flicker in and out.
  std::vector<Event> events;
  auto side = [&](const Touch& t, bool first) {
    Collision c;
    c.other = first ? t.objectB : t.objectA;
    c.otherBody = first ? t.bodyB : t.bodyA;
    return c;
  };
  for (auto& [key, pair] : now) {
    if (touching.count(key) || !pair.pressing) continue;
    Touch t{pair.a->object, pair.b->object, pair.a->rigidbody, pair.b->rigidbody};
    touching.emplace(key, t);
    const btVector3 relative = velocityBefore(*pair.a, pair.point) - velocityBefore(*pair.b, pair.point);
    Collision ca = side(t, true);
    ca.point = toVec(pair.point);
    ca.normal = toVec(pair.normalOnB);
    ca.relativeVelocity = toVec(relative);
    ca.impulse = pair.impulse;
    Collision cb = side(t, false);
    cb.point = ca.point;
    cb.normal = -ca.normal;
    cb.relativeVelocity = -ca.relativeVelocity;
    cb.impulse = pair.impulse;
    events.push_back(Event{t.objectA, ca, true});
    events.push_back(Event{t.objectB, cb, true});
  }
  for (auto it = touching.begin(); it != touching.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    events.push_back(Event{it->second.objectA, side(it->second, true), false});
    events.push_back(Event{it->second.objectB, side(it->second, false), false});
    it = touching.erase(it);
  }
  if (events.empty() || !world) return;

  // Listeners may deactivate or destroy anything, bodies included: all that
  // is needed was copied above, and each call checks its listener is still live.
  for (const Event& e : events) {
    GameObject* o = e.self;
    if (!o || !o->activeInHierarchy()) continue;
    std::vector<Ref<Component>> listeners;
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (dynamic_cast<CollisionListener*>(&o->componentAt(i))) listeners.emplace_back(&o->componentAt(i));
    for (const Ref<Component>& ref : listeners) {
      Component* c = ref;
      if (!c || !c->isActiveAndEnabled()) continue;
      auto* listener = dynamic_cast<CollisionListener*>(c);
      if (e.enter)
        guarded(world->log(), c, "OnCollisionEnter", [&] { listener->OnCollisionEnter(e.collision); });
      else
        guarded(world->log(), c, "OnCollisionExit", [&] { listener->OnCollisionExit(e.collision); });
    }
  }
}

// Ray casts --------------------------------------------------------------------

namespace {
// Where a ray from `from` to `to` (t from 0 to 1) enters a box, by the slab
// test in the box's own frame. The dynamics library's general ray test loses
// its way on long boxes (a slab of road kilometres long), so boxes are met
// exactly here. A ray that starts inside the box does not hit it.
bool rayEntersBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to, btScalar& t,
                  btVector3& normal) {
  const btTransform inverse = pose.inverse();
  const btVector3 o = inverse * from;
  const btVector3 d = inverse.getBasis() * (to - from);
  const btVector3 h = box.getHalfExtentsWithMargin();
  btScalar enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1, axis = i;
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? -1 : 1;
  t = enter;
  normal = pose.getBasis() * local;
  return true;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  const btCollisionObject* ignore = nullptr;
  btVector3 from, to;
  mutable btVector3 normal{0, 0, 0};
  mutable int part = -1;

  RayCallback(const btVector3& f, const btVector3& t) : from(f), to(t) {}

  // Boxes, alone or as parts of a compound, are met here and the library's
  // test is skipped for them; every other shape goes through it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == ignore) return false;
    if (!RayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      meetBox(object, static_cast<const btBoxShape&>(*shape), pose, -1);
      return false;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    bool others = false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound.getChildShape(i);
      if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
        meetBox(object, static_cast<const btBoxShape&>(*child), pose * compound.getChildTransform(i), i);
      else
        others = true;
    }
    if (!others) return false;
    // Mixed compound: the library tests it whole; its box parts hit here
    // already, and a box part it finds again is dropped in addSingleResult.
    return true;
  }
  void meetBox(const btCollisionObject* object, const btBoxShape& box, const btTransform& pose, int index) const {
    btScalar t;
    btVector3 n;
    if (!rayEntersBox(box, pose, from, to, t, n) || t >= m_closestHitFraction) return;
    auto* self = const_cast<RayCallback*>(this);
    self->m_closestHitFraction = t;
    self->m_collisionObject = object;
    normal = n;
    part = index;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && index >= 0 &&
        static_cast<const btCompoundShape*>(shape)->getChildShape(index)->getShapeType() == BOX_SHAPE_PROXYTYPE)
      return m_closestHitFraction;  // met exactly in needsCollision
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    part = index;
    return r.m_hitFraction;
  }
};
}  // namespace

bool WorldImpl::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const Rigidbody* ignore) {
  const float length = glm::length(direction);
  if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(length)) return false;
  flush();
  const Vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
  RayCallback cb(from, to);
  // GJK meets spheres and capsules exactly and in few iterations.
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  if (ignore && ignore->body_ && ignore->body_->inWorld) cb.ignore = ignore->body_->object_();
  dynamics.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hit) {
    const Body* b = static_cast<const Body*>(cb.m_collisionObject->getUserPointer());
    *hit = RaycastHit{};
    hit->distance = cb.m_closestHitFraction * reach;
    hit->point = origin + dir * hit->distance;
    hit->normal = toVec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
    if (b->rigid) {
      hit->rigidbody = b->rigidbody;
      const size_t part = cb.part >= 0 && static_cast<size_t>(cb.part) < b->partColliders.size() ? static_cast<size_t>(cb.part) : 0;
      if (part < b->partColliders.size()) hit->collider = b->partColliders[part];
    } else {
      hit->collider = b->collider;
    }
  }
  return true;
}

}  // namespace platform::physics_detail
