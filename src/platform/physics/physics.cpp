// The Physics service, its hookup to the frame and the load-time checks.

#include "platform/physics/physics.h"

#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace platform {

using namespace physics_detail;

Physics::Physics() : impl_(std::make_unique<WorldImpl>()) {}
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return toVec(impl_->dynamics.getGravity()); }

void Physics::setGravity(Vec3 g) {
  impl_->dynamics.setGravity(toBt(g));
  // Bodies out of the world pick it up when they come back.
  for (auto& [id, b] : impl_->bodies)
    if (Rigidbody* rb = b->rigidbody; rb && b->rigid && rb->useGravity) b->rigid->setGravity(toBt(g));
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const Rigidbody* ignore) const {
  return impl_->raycast(origin, direction, maxDistance, hit, ignore);
}

void Physics::step(float seconds) { impl_->step(seconds); }

size_t Physics::bodyCount() const {
  size_t n = 0;
  for (auto& [id, b] : impl_->bodies) n += b->inWorld && b->rigid ? 1 : 0;
  return n;
}

size_t Physics::staticCount() const {
  size_t n = 0;
  for (auto& [id, b] : impl_->bodies) n += b->inWorld && !b->rigid ? 1 : 0;
  return n;
}

Physics& physicsOf(World& world) {
  Physics& physics = world.service<Physics>();
  if (!physics.impl().world) physics.impl().world = &world;
  return physics;
}

void installPhysics(World& world) {
  WorldImpl& impl = physicsOf(world).impl();
  if (impl.hook) return;
  World* w = &world;
  // The Physics phase runs once per engine physics step, after FixedUpdate.
  impl.hook = world.addPhaseHook(Phase::Physics, [w] { w->service<Physics>().step(w->time().fixedDeltaTime()); });
}

void checkOnLoad(TypeInfo& type) {
  // Each field, once set, asks for a check of the whole component when the
  // file's objects all exist: limits that span fields (a grid's samples, a
  // dynamic body's mass) are only known then.
  for (FieldInfo& f : type.fields) {
    f.load = [load = f.load](Component& c, const Json& j, LoadContext& ctx) {
      load(c, j, ctx);
      Component* component = &c;
      LoadContext* context = &ctx;
      ctx.defer([component, context] {
        if (Problem problem = problemOf(*component)) {
          context->atField(problem.field);
          context->fail(problem.message);
        }
      });
    };
  }
}

}  // namespace platform
