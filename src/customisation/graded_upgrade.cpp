/*
 * Turns a stored upgrade level into a value on the car's controller. Initialize captures the
 * factory value, reads ceiling and level, then applies them; UpdateStats applies the current level
 * and stores it. Subclasses supply the stat, its ceiling and its key.
 */
#include "customisation/graded_upgrade.h"

#include <algorithm>

#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"

namespace game {

float GradedUpgrade::valueAt(float factory, float ceiling, int level) {
  // The cast avoids integer division, which would give 0 below level 5. Factory 200, ceiling 300
  // and level 3 give t = 0.6 and a value of 260.
  const float t = std::clamp(static_cast<float>(level) / kMaxLevel, 0.0f, 1.0f);
  return factory + t * (ceiling - factory);
}

platform::VehicleController* GradedUpgrade::controller() {
  if (!carController) carController = gameObject().getComponentInParent<platform::VehicleController>();
  return carController;
}

void GradedUpgrade::apply(platform::VehicleController& car) { setCarValue(car, valueAt(default_, ceiling_, level_)); }

void GradedUpgrade::Initialize() {
  platform::VehicleController* car = controller();
  if (!car) return;
  // Once in the component's life, so applying a level again never compounds.
  if (default_ == -1) default_ = carValue(*car);
  if (auto* stats = car->gameObject().getComponent<platform::PlayerVehicle>()) ceiling_ = ceilingOf(*stats);
  // A missing key gives level 0; an out-of-range one leaves level_ unchanged.
  if (auto stored = readStoredLevel(world().store(), platform::keepKey(storedLevel_, levelKey(platform::carIdentity(gameObject()))), kMaxLevel, world().log()))
    level_ = *stored;
  apply(*car);
}

void GradedUpgrade::UpdateStats() {
  platform::VehicleController* car = controller();
  if (!car) return;
  apply(*car);
  world().store().SetInt(levelKey(platform::carIdentity(gameObject())), level_);
}

void GradedUpgrade::Update() {
  platform::VehicleController* car = controller();
  if (!car) return;
  const float now = carValue(*car);
  // Only the ceiling moves here; the car's value changes at the next apply.
  if (now > ceiling_) ceiling_ = now;
}

}  // namespace game
