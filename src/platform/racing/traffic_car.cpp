#include "platform/racing/traffic_car.h"

#include "platform/engine/world.h"

namespace platform {

namespace {
// The world's live traffic cars. A car leaving the list leaves a hole that
// the next read closes, so joining and leaving cost O(1) and the order of
// the rest never changes.
struct LiveTrafficCars {
  std::vector<Ref<TrafficCar>> cars;
  size_t holes = 0;
};
}  // namespace

TrafficCar::TrafficCar(const TrafficCar& other)
    : Component(other), CollisionListener(other), speed(other.speed), direction(other.direction), lane(other.lane),
      knockOutImpulse(other.knockOutImpulse) {}

const std::vector<Ref<TrafficCar>>& TrafficCar::liveCars(World& world) {
  auto& live = world.service<LiveTrafficCars>();
  if (live.holes > 0) {
    size_t out = 0;
    for (size_t i = 0; i < live.cars.size(); ++i) {
      TrafficCar* car = live.cars[i];
      if (!car) continue;
      car->listSlot_ = static_cast<int32_t>(out);
      live.cars[out++] = car;
    }
    live.cars.resize(out);
    live.holes = 0;
  }
  return live.cars;
}

void TrafficCar::OnEnable() {
  body_ = gameObject().getComponent<Rigidbody>();
  auto& live = world().service<LiveTrafficCars>();
  listSlot_ = static_cast<int32_t>(live.cars.size());
  live.cars.emplace_back(this);
}

void TrafficCar::OnDisable() {
  auto& live = world().service<LiveTrafficCars>();
  if (listSlot_ >= 0 && static_cast<size_t>(listSlot_) < live.cars.size() && live.cars[listSlot_].get() == this) {
    live.cars[listSlot_] = nullptr;
    ++live.holes;
  }
  listSlot_ = -1;
}

void TrafficCar::FixedUpdate() {
  if (knockedOut_) return;
  Vec3 p = transform().position();
  p.z += velocityZ() * world().time().fixedDeltaTime();
  if (Rigidbody* b = body_; b && b->isKinematic)
    b->MovePosition(p);
  else
    transform().setPosition(p);
}

float TrafficCar::velocityZ() const {
  if (!knockedOut_) return speed * static_cast<float>(direction);
  Rigidbody* b = body_;
  return b ? b->velocity().z : 0.0f;
}

float TrafficCar::halfLength() const {
  if (auto* box = gameObject().getComponent<BoxCollider>()) return 0.5f * box->size.z;
  return 2.25f;
}

void TrafficCar::resetDriving() {
  knockedOut_ = false;
  transform().setRotation(direction < 0 ? eulerDegrees(Vec3(0, 180, 0)) : Quat(1, 0, 0, 0));
  if (Rigidbody* b = gameObject().getComponent<Rigidbody>()) {
    b->setKinematic(true);
    b->setVelocity(Vec3(0, 0, 0));
    b->setAngularVelocity(Vec3(0, 0, 0));
  }
}

void TrafficCar::knockOut() {
  if (knockedOut_) return;
  const float drove = velocityZ();
  knockedOut_ = true;
  if (Rigidbody* b = body_ ? static_cast<Rigidbody*>(body_) : gameObject().getComponent<Rigidbody>()) {
    // It keeps the way it was going and the hit adds to it: it coasts.
    b->setKinematic(false);
    b->setUseGravity(true);
    b->setVelocity(Vec3(0, 0, drove));
  }
}

void TrafficCar::OnCollisionEnter(const Collision& collision) {
  if (knockedOut_ || collision.impulse < knockOutImpulse) return;
  knockOut();
  // A kinematic body took none of the hit: it gets the push now.
  if (Rigidbody* b = body_) b->AddForce(collision.normal * collision.impulse, ForceMode::Impulse);
}

void TrafficCar::reflect(Reflect<TrafficCar>& r) {
  r.field("speed", &TrafficCar::speed, atLeast(0))
      .field("direction", &TrafficCar::direction)
      .field("lane", &TrafficCar::lane)
      .field("knockOutImpulse", &TrafficCar::knockOutImpulse)
      .op("KnockOut", &TrafficCar::knockOut)
      .op("ResetDriving", &TrafficCar::resetDriving);
}

}  // namespace platform
