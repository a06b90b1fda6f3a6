#pragma once
// A car of the traffic: it drives straight down its lane at a steady speed
// on a kinematic body, until something hits it hard enough to knock it out
// (then its body turns dynamic and it coasts, spins and stops).
//
// The road runs along the world's +Z axis. A car with direction +1 drives
// with the player (towards +Z), one with -1 comes the other way.
//
// Every live traffic car is on its world's list (liveCars), so the race's
// scoring and the AI driver find the traffic without searching the scene.
//
// A traffic car template (content/traffic/*.json) carries a TrafficCar, a
// kinematic Rigidbody with the car's mass, a BoxCollider the size of the
// car (its z extent is the car's length, which the pool keeps gaps with)
// and a NetworkView, by which the online relay finds the car.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/physics/physics.h"

namespace platform {

class World;

class TrafficCar : public Component, public CollisionListener {
 public:
  float speed = 15;    // m/s along the lane
  int direction = 1;   // +1 with the player, -1 oncoming
  int lane = 0;        // index of its lane on the road
  // An impact of at least this much (N·s) knocks the car out of its lane.
  float knockOutImpulse = 4000;

  TrafficCar() = default;
  // A copy starts driving, on no list.
  TrafficCar(const TrafficCar& other);

  bool knockedOut() const { return knockedOut_; }
  // Back in its lane, driving, with a kinematic body (the pool calls it
  // each time it places the car).
  void resetDriving();
  void knockOut();

  // Velocity along Z: speed × direction while it drives
  // (a knocked-out car: its body's).
  float velocityZ() const;
  // Half the car's length (its BoxCollider's z extent), 2.25 m without one.
  float halfLength() const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  // The live traffic cars of a world, in the order they became live.
  static const std::vector<Ref<TrafficCar>>& liveCars(World& world);

  static void reflect(Reflect<TrafficCar>& r);

 private:
  bool knockedOut_ = false;
  int32_t listSlot_ = -1;  // its place on the world's list while live
  Ref<Rigidbody> body_;
};

}  // namespace platform
