#pragma once
// Inside the physics service: the dynamics world and one Body per moving
// body or static collider. Only the physics module's own files include this.
//
// Bodies are kept by id, their creation order, and every walk over them
// (transforms in and out, contacts) goes in that order, so a race replays
// figure for figure.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/physics.h"

namespace platform::physics_detail {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

struct Body {
  uint64_t id = 0;
  WorldImpl* impl = nullptr;
  Ref<Rigidbody> rigidbody;    // a moving body, or
  Ref<Collider> collider;      // a static collider standing alone
  Ref<GameObject> object;

  // Declared in the order they depend on each other, so they are freed
  // users first: data a mesh or height grid shape reads in place, the
  // parts of a compound, the shape (the compound of the body's colliders,
  // or the collider's own), then the object holding it.
  std::vector<btScalar> vertexData;
  std::vector<int> indexData;
  std::vector<float> heightData;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::vector<Ref<Collider>> partColliders;  // by child index of the compound
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> rigid;        // bodies
  std::unique_ptr<btCollisionObject> solid;  // static colliders
  btCollisionObject* object_() const { return rigid ? static_cast<btCollisionObject*>(rigid.get()) : solid.get(); }

  bool inWorld = false;
  bool shapeDirty = false;
  // The object's pose as last seen or written, to tell game code's moves.
  Vec3 seenPosition{0, 0, 0};
  Quat seenRotation{1, 0, 0, 0};
  // Static colliders: the shape's frame relative to the object.
  btTransform offset = btTransform::getIdentity();
  Vec3 centerOfMass{0, 0, 0};  // bodies: in the object's frame
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  Vec3 pendingAngularAcceleration{0, 0, 0};
  // Velocities going into the step, for the contacts' relative velocity.
  btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0}, centreBefore{0, 0, 0};
};

// Two bodies touching, keyed by their ids (smaller first).
struct Touch {
  Ref<GameObject> objectA, objectB;
  Ref<Rigidbody> bodyA, bodyB;
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();

  World* world = nullptr;
  bool stepping = false;
  bool shapesDirty = false;  // some body's shape waits to be made
  int hook = 0;  // the Physics phase hook, once installed

  // Bullet's default pools hold 4,096 contacts and pair algorithms (4 MiB,
  // most of a garage's memory); a scene of ours has a few dozen touching
  // pairs, and past the pools Bullet allocates as it goes.
  static btDefaultCollisionConstructionInfo pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }
  btDefaultCollisionConfiguration config{pools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;  // a body's shape until its colliders are in

  std::map<uint64_t, std::unique_ptr<Body>> bodies;
  uint64_t nextId = 1;
  std::map<std::pair<uint64_t, uint64_t>, Touch> touching;

  void report(const std::string& text) const;

  // Rigidbody side.
  void enableBody(Rigidbody& rb);
  void disableBody(Rigidbody& rb);
  void buildBodyShape(Body& b, Rigidbody& rb);
  void applySettings(Body& b, Rigidbody& rb);
  void markShapeDirty(Rigidbody& rb);
  void buildStaticShape(Body& b, Collider& c);
  // Collider side: stands alone as scenery, or joins its body's shape.
  void enableCollider(Collider& c);
  void disableCollider(Collider& c);

  void addToWorld(Body& b);
  void removeFromWorld(Body& b);
  void freeBody(Body* b);

  // Shapes built before a step or a ray cast.
  void flush();
  void step(float seconds);
  void transformsIn(float seconds);
  void transformsOut();
  void collisions();
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const Rigidbody* ignore);
};

// What is wrong with a component's settings: the field and why.
struct Problem {
  std::string field, message;
  explicit operator bool() const { return !message.empty(); }
};
Problem problemOf(const Component& c);
// "BoxCollider on 'Road/Ground', field 'size': ..." for the log.
std::string describe(const Component& c, const Problem& problem);

// The shape of one collider, or nullptr with the reason in `problem`.
// Data a mesh or grid reads in place goes into `b`, and a grid's lift into
// `b.offset`.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Body& b, bool partOfBody, Problem* problem);

}  // namespace platform::physics_detail
