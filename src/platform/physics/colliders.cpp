// The collider components, their shapes and the checks of their settings.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace platform {

using namespace physics_detail;

// Collider -------------------------------------------------------------------

Collider::Collider(const Collider& other)
    : Component(other), center(other.center), friction(other.friction), restitution(other.restitution) {}

// A detached collider has no game object to search from, so it answers null before gameObject() is
// touched.
Rigidbody* Collider::attachedRigidbody() const {
  if (!attached()) return nullptr;
  return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::OnEnable() { physicsOf(world()).impl().enableCollider(*this); }
void Collider::OnDisable() { physicsOf(world()).impl().disableCollider(*this); }
// Only a collider with static_ set is taken out here; for the others this does nothing.
void Collider::OnDestroy() {
  if (static_) physicsOf(world()).impl().disableCollider(*this);
}

namespace {
// The settings every collider has, first in each kind's list.
template <class T>
Reflect<T>& colliderFields(Reflect<T>& r) {
  // Returning the same Reflect lets each kind chain its own fields after these three.
  return r.field("center", &Collider::center).field("friction", &Collider::friction).field("restitution", &Collider::restitution);
}
}  // namespace

void Collider::reflect(Reflect<Collider>& r) { colliderFields(r); }

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  colliderFields(r).field("size", &BoxCollider::size);
}

void SphereCollider::reflect(Reflect<SphereCollider>& r) {
  colliderFields(r).field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  colliderFields(r).field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::reflect(Reflect<MeshCollider>& r) {
  colliderFields(r).field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles);
}

void HeightfieldCollider::reflect(Reflect<HeightfieldCollider>& r) {
  colliderFields(r).field("columns", &HeightfieldCollider::columns)
      .field("rows", &HeightfieldCollider::rows)
      .field("cellSize", &HeightfieldCollider::cellSize)
      .field("heights", &HeightfieldCollider::heights);
}

// Checks ---------------------------------------------------------------------

namespace physics_detail {

namespace {
// Used by describe to name the component in a message; a type outside this list is still reported,
// as "component".
std::string typeName(const Component& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return "BoxCollider";
  if (dynamic_cast<const SphereCollider*>(&c)) return "SphereCollider";
  if (dynamic_cast<const CapsuleCollider*>(&c)) return "CapsuleCollider";
  if (dynamic_cast<const MeshCollider*>(&c)) return "MeshCollider";
  if (dynamic_cast<const HeightfieldCollider*>(&c)) return "HeightfieldCollider";
  if (dynamic_cast<const Rigidbody*>(&c)) return "Rigidbody";
  return "component";
}

Problem field(const char* name, const std::string& what) { return Problem{name, what}; }
// The comparison alone already refuses NaN; isfinite is there to refuse infinity too.
bool positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

// Reports the first problem found, so a component with several shows them one at a time as they
// are put right. makeShape runs this before building anything, and checkOnLoad runs it once the
// file's objects exist, passing the field name to atField; the names here therefore match those
// given to reflect. A component of a type not listed gets an empty Problem.
Problem problemOf(const Component& c) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    if (!positive(box->size.x) || !positive(box->size.y) || !positive(box->size.z))
      return field("size", "every side must be greater than 0");
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    if (!positive(sphere->radius)) return field("radius", "must be greater than 0");
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    if (!positive(capsule->radius)) return field("radius", "must be greater than 0");
    // A height below twice the radius is accepted here, because makeShape turns such a capsule
    // into a sphere.
    if (!positive(capsule->height)) return field("height", "must be greater than 0");
    if (capsule->direction < 0 || capsule->direction > 2) return field("direction", "must be 0 (x), 1 (y) or 2 (z)");
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    // An empty list is refused as well as an incomplete one: 7 indices leave a remainder of 1.
    if (mesh->triangles.empty() || mesh->triangles.size() % 3 != 0)
      return field("triangles", "needs three vertex indices per triangle, got " + std::to_string(mesh->triangles.size()));
    // The signed count keeps the comparison with a possibly negative index signed. With no
    // vertices it is 0, so the first index is already out of range.
    const auto count = static_cast<int64_t>(mesh->vertices.size());
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
      if (mesh->triangles[i] < 0 || mesh->triangles[i] >= count)
        return field("triangles", "index " + std::to_string(mesh->triangles[i]) + " at " + std::to_string(i) +
                                      " is out of range (" + std::to_string(count) + " vertices)");
  } else if (auto* grid = dynamic_cast<const HeightfieldCollider*>(&c)) {
    if (grid->columns < 2) return field("columns", "must be at least 2");
    if (grid->rows < 2) return field("rows", "must be at least 2");
    if (!positive(grid->cellSize)) return field("cellSize", "must be greater than 0");
    // Widened before multiplying, since 50000 x 50000 samples would overflow a 32-bit int.
    const int64_t expected = static_cast<int64_t>(grid->columns) * grid->rows;
    if (static_cast<int64_t>(grid->heights.size()) != expected)
      return field("heights", "needs columns x rows = " + std::to_string(expected) + " samples, got " +
                                  std::to_string(grid->heights.size()));
  } else if (auto* rb = dynamic_cast<const Rigidbody*>(&c)) {
    // A kinematic body may have any mass, as it is checked only for dynamic ones.
    if (!rb->isKinematic && !positive(rb->mass)) return field("mass", "a dynamic body needs a mass greater than 0");
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(rb->drag >= 0)) return field("drag", "must not be negative");
    if (!(rb->angularDrag >= 0)) return field("angularDrag", "must not be negative");
  }
  return {};
}

// Gives, for example, "BoxCollider on 'Crate', field 'size': every side must be greater than 0".
// The field part is left out for problems of the component as a whole, such as those makeShape
// raises itself.
std::string describe(const Component& c, const Problem& problem) {
  std::string text = typeName(c) + " on " + (c.attached() ? "'" + c.gameObject().path() + "'" : "a detached object");
  if (!problem.field.empty()) text += ", field '" + problem.field + "'";
  return text + ": " + problem.message;
}

// Returns null with the reason in *problem, or a shape with *problem empty; the pointer is written
// unconditionally, so it must not be null. Mesh and heightfield shapes point into buffers held by
// b, so b must outlive the shape and those buffers must stay unchanged meanwhile. A heightfield
// also adds to b.offset, so building again on the same b without resetting it would lift the shape
// twice.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, Body& b, bool partOfBody, Problem* problem) {
  *problem = problemOf(c);
  if (*problem) return nullptr;
  // Bullet takes half extents: a side of 2 is passed as 1.
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return std::make_unique<btBoxShape>(toBt(box->size * 0.5f));
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return std::make_unique<btSphereShape>(sphere->radius);
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    // Bullet counts the straight part only; a capsule shorter than its caps is a sphere.
    const float straight = std::max(0.0f, capsule->height - 2 * capsule->radius);
    // Radius 0.5 and height 2 leave a straight part of 1; height 0.8 would give -0.2 and is held
    // at 0. The default case is direction 1, since btCapsuleShape stands along y and problemOf has
    // refused anything outside 0 to 2.
    switch (capsule->direction) {
      case 0: return std::make_unique<btCapsuleShapeX>(capsule->radius, straight);
      case 2: return std::make_unique<btCapsuleShapeZ>(capsule->radius, straight);
      default: return std::make_unique<btCapsuleShape>(capsule->radius, straight);
    }
  }
  // Boxes, spheres and capsules have returned by now, so this stops only the kinds that cannot be
  // part of a body.
  if (partOfBody) {
    *problem = Problem{"", "is for static ground and scenery only, so its body leaves it out"};
    return nullptr;
  }
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    // Bullet's vertex array keeps pointers to the numbers instead of copying them, so they are
    // flattened into b, three scalars per vertex, and not read from the component.
    b.vertexData.clear();
    for (const Vec3& v : mesh->vertices) b.vertexData.insert(b.vertexData.end(), {v.x, v.y, v.z});
    b.indexData = mesh->triangles;
    b.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(b.indexData.size() / 3), b.indexData.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), b.vertexData.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The shape holds a bare pointer to b.meshData; true asks for a quantized, more compact tree.
    return std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
  }
  if (auto* grid = dynamic_cast<const HeightfieldCollider*>(&c)) {
    b.heightData = grid->heights;
    // Both iterators are valid because problemOf has ensured at least 2 x 2 samples. With heights
    // from 2 to 10, Bullet centres the shape on 6, so the offset below rises by 6.
    const auto [lo, hi] = std::minmax_element(b.heightData.begin(), b.heightData.end());
    // Bullet reads the samples in place from b.heightData. The 1 makes y the up axis.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(grid->columns, grid->rows, b.heightData.data(), *lo, *hi,
                                                             1, false);
    // Samples lie one unit apart before scaling, so 5 columns with a cellSize of 2 span 8 units;
    // heights keep their scale.
    shape->setLocalScaling(btVector3(grid->cellSize, 1, grid->cellSize));
    // The shape is centred on its height range: lift it so heights read from the object.
    b.offset.setOrigin(b.offset.getOrigin() + btVector3(0, (*lo + *hi) * 0.5f, 0));
    return shape;
  }
  *problem = Problem{"", "is no collider type the physics knows"};
  // Reached by a collider of a kind not handled above, which problemOf lets through.
  return nullptr;
}

}  // namespace physics_detail

}  // namespace platform
