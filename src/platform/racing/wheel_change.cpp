/*
 * Swaps the visible model under each of a car's wheels and can fit the car's wheel radius to it.
 * changeWheels does the swap, then wheelModelRadius measures the template through the recursive
 * collectRadius.
 */
#include "platform/racing/wheel_change.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/world.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

namespace {
void collectRadius(const GameObject& o, Vec3 scale, float& best) {
  const Vec3 s = scale * o.transform().localScale();
  if (auto* r = o.getComponent<MeshRenderer>()) {
    // A cylinder stands on its Y axis, so its round extent is x and z; the
    // wheel's own rotation only turns it onto its side.
    const float across = std::max(std::fabs(r->size.x * s.x), std::fabs(r->size.z * s.z));
    best = std::max(best, across * 0.5f);
  }
  for (size_t i = 0; i < o.childCount(); ++i) collectRadius(o.child(i), s, best);
}
}  // namespace

float wheelModelRadius(const GameObject& wheelModel) {
  float best = 0;
  collectRadius(wheelModel, Vec3(1, 1, 1), best);
  return best;
}

void changeWheels(VehicleController& car, const GameObject& wheelModel, bool applyRadius) {
  World& w = car.world();
  for (GameObject* wheel : {car.frontLeftWheel.get(), car.frontRightWheel.get(), car.rearLeftWheel.get(), car.rearRightWheel.get()}) {
    // A wheel slot that names the car itself is skipped, since replacing its children would take
    // the whole car apart.
    if (!wheel || wheel == &car.gameObject()) continue;
    // Destruction waits for the end of the frame, so indices hold during this loop. The old
    // children are marked before the new copy is added, or the copy would be destroyed with them.
    for (size_t i = 0; i < wheel->childCount(); ++i) w.destroy(&wheel->child(i));
    w.instantiate(wheelModel, wheel);
  }
  if (!applyRadius) return;
  const float radius = wheelModelRadius(wheelModel);
  if (radius > 0)
    car.wheelRadius = radius;
  else
    w.log().warning("changeWheels: the wheel model '" + wheelModel.name() + "' has no drawn part; '" + car.gameObject().name() +
                    "' keeps its wheel radius");
}

}  // namespace platform
