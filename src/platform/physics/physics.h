#pragma once
// Rigid-body physics: bodies, colliders, ray casts and collision callbacks,
// stepped once per engine physics step (after FixedUpdate). The dynamics
// library behind it never shows in this header.
//
// Units: metres, kilograms, seconds. The world's up is +y.
//
// A Rigidbody makes its object a moving body; its shape is every collider
// on its object and on descendants that have no Rigidbody of their own. A
// collider with no Rigidbody above it is static ground or scenery.
//
// Transforms follow both ways: before each step a body or static collider
// whose object was moved by game code since the last step is put where its
// object now is (a dynamic body keeps its velocity); after the step each
// dynamic body writes its pose into its object. Kinematic bodies follow
// their objects and push dynamic ones: a move is driven (the body gets the
// velocity of the move) unless it jumps more than 5 m or turns more than
// 90° in one step, which places the body at rest (a pooled car put back
// ahead). Scale is not applied to shapes.
//
// Shapes are made before the next step or ray cast, so colliders added and
// set up in code in the same frame are all in it; after that, a body's
// shape changes with refreshShape() or when its colliders are enabled or
// disabled. Ray casts see the world as the last step left it, plus bodies
// and colliders made since.
//
// Bodies and colliders take part while their component is live (object
// active in the hierarchy, component enabled). A body that comes back
// starts at rest where its object is. Dynamic bodies never sleep.
//
// Collision callbacks, after each step: a pair of bodies (or a body and a
// static collider) enters when their shapes first press together and
// exits once they are apart by more than about 2 cm (or one left the
// world). Both sides hear each: first every enter, then every exit, pairs
// in the order their bodies were made, the older body's side first.
// Listeners may deactivate or destroy anything during their calls.

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class Collider;
class Rigidbody;
class World;

namespace physics_detail {
struct Body;      // a body or static collider inside the dynamics world
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode : uint8_t {
  Force,           // newtons, over the step
  Acceleration,    // m/s², over the step, whatever the mass
  Impulse,         // N·s, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // none for static scenery
};

// One contact between the listener's body and something else.
struct Collision {
  Ref<GameObject> other;      // the object of the other body or static collider
  Ref<Rigidbody> otherBody;   // none when the other side is static
  Vec3 point{0, 0, 0};        // a contact point, world space
  Vec3 normal{0, 0, 0};       // from the other side towards this body
  Vec3 relativeVelocity{0, 0, 0};  // this body's velocity minus the other's at the contact, going into the step
  float impulse = 0;          // N·s the contact pushed with during the step (all its points): about m·Δv of the impact
};

// Behaviours that want to hear about their body's collisions derive from
// this as well as from Component. They are called on the object that
// carries the Rigidbody (or the static collider), after the step, through
// the engine's guard.
class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  // The first step two shapes touch.
  virtual void OnCollisionEnter(const Collision&) {}
  // The first step they no longer touch (point and impulse are zero).
  virtual void OnCollisionExit(const Collision&) {}
};

// Colliders ------------------------------------------------------------------

class Collider : public Component {
 public:
  Vec3 center{0, 0, 0};  // offset in the object's frame
  // A body has one friction and bounce: those of its first collider. Two
  // surfaces in contact multiply theirs.
  float friction = 0.6f;
  float restitution = 0.0f;

  // The body this collider is part of, if any.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void reflect(Reflect<Collider>& r);

 protected:
  Collider() = default;
  Collider(const Collider& other);

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::Body* static_ = nullptr;  // when it stands alone as scenery
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // full extents
  static void reflect(Reflect<BoxCollider>& r);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void reflect(Reflect<SphereCollider>& r);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  static void reflect(Reflect<CapsuleCollider>& r);
};

// Triangle mesh, for static ground and scenery only.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  static void reflect(Reflect<MeshCollider>& r);
};

// A height grid of columns × rows samples, `cellSize` apart, centred on
// the object; sample (c, r) is heights[r * columns + c]. Static only.
class HeightfieldCollider : public Collider {
 public:
  int columns = 2;
  int rows = 2;
  float cellSize = 1.0f;
  std::vector<float> heights;
  static void reflect(Reflect<HeightfieldCollider>& r);
};

// Rigidbody ------------------------------------------------------------------

class Rigidbody : public Component {
 public:
  // Two bodies on one object would both take its colliders and push each
  // other apart for ever; a file of many bodies is a broken one.
  static constexpr bool kOnePerObject = true;
  static constexpr int kMaxPerFile = 64;

  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // Settings. Change them at run time with the setters.
  float mass = 1.0f;          // kg; a dynamic body needs more than 0
  // Linear damping: share of velocity lost per second, 0..1 (0.5 halves
  // the speed each second; 1 or more stops the body at once).
  float drag = 0.0f;
  float angularDrag = 0.05f;  // the same for spin
  bool useGravity = true;
  bool isKinematic = false;
  Vec3 centerOfMass{0, 0, 0};  // in the object's frame

  void setMass(float m);
  void setDrag(float d);
  void setAngularDrag(float d);
  void setUseGravity(bool on);
  void setKinematic(bool on);

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(Vec3 w);
  // Velocity of a world point moving with the body.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // Forces and torques act on dynamic bodies only; Force and Acceleration
  // add up until the next step and are then used up.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Moves a kinematic body to a pose by the next step (pushing what it
  // meets); its object follows after the step. A dynamic body is put there.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  // Rebuilds the shape after colliders were added, removed or resized, or
  // centerOfMass was changed.
  void refreshShape();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void reflect(Reflect<Rigidbody>& r);

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::Body* body_ = nullptr;
};

// The world's physics -----------------------------------------------------------

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  Vec3 gravity() const;
  void setGravity(Vec3 g);

  // The first surface along the ray within maxDistance (at most 10 km).
  // Shapes of `ignore` are skipped (a car casting from inside itself). No
  // direction or no distance finds nothing; `hit` is set only on a hit.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               const Rigidbody* ignore = nullptr) const;

  // One step of `seconds`: transforms in, simulation, transforms out,
  // collision callbacks. The Physics phase calls it (installPhysics).
  void step(float seconds);

  size_t bodyCount() const;
  size_t staticCount() const;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// The running world's physics (world.service<Physics>()).
Physics& physicsOf(World& world);

// Steps the world's physics on every engine physics step. installServices
// calls it; calling it again does nothing.
void installPhysics(World& world);

// Makes a content file that sets a physics component's fields fail to load
// when the values cannot work (a size or radius of 0 or less, a dynamic
// body without mass, a mesh's indices, a height grid's samples), naming the
// file, object and field. The platform's type list calls it for each
// physics type. Components made in code are checked when they join the
// world: a bad one is reported in the log and takes no part.
void checkOnLoad(TypeInfo& type);

}  // namespace platform
