#pragma once
// A test world with physics and helpers to put boxes and spheres in it.
// Frames are 0.02 s long, so each frame is one physics step.

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace physics_test {

using namespace platform;

constexpr double kStep = Time::kFixedDeltaTime;

struct PhysicsScene : testing_support::TestWorld {
  Physics& physics() { return physicsOf(world); }
  void steps(int n) { frames(n, kStep); }

  GameObject& staticBox(const char* name, Vec3 position, Vec3 size) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  // Collider first, then the body, as scene files usually list them.
  Rigidbody& box(const char* name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setMass(mass);
    return rb;
  }
  Rigidbody& sphere(const char* name, Vec3 position, float radius = 0.5f, float mass = 1) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().radius = radius;
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setMass(mass);
    return rb;
  }
  GameObject& ground() { return staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
};

inline Vec3 positionOf(const Rigidbody& rb) { return rb.gameObject().transform().position(); }

}  // namespace physics_test
