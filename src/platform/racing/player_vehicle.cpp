/*
 * Holds a car's race record: its stats, its running totals and the end of its race. Missing stats
 * are filled from the VehicleController, BeginRace zeroes the totals, and TakeImpact adds damage
 * until the wreck limit ends the race through EndRace. Two flags steer this: racing_ lets impacts
 * count, and over_ lets a race end only once.
 */
#include "platform/racing/player_vehicle.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

namespace {
// A negative value means not set; 0 is a real value and stays.
void fill(float& value, float from) {
  if (value < 0) value = from;
}
}  // namespace

void PlayerVehicle::FillMissingStats() {
  if (auto* car = gameObject().getComponent<VehicleController>()) {
    fill(currentEngineTorque, car->maxEngineTorque);
    fill(currentBrakeTorque, car->brakeTorque);
    fill(currentHandlingStrength, car->steerHelperAngularVelStrength);
    fill(currentSpeed, car->maxspeed);
  }
  // Runs after the current stats are filled, since each maximum falls back to them. With
  // currentSpeed 200 and maxSpeed -1, maxSpeed becomes 200 whatever the controller's maxspeed is.
  fill(maxEngineTorque, currentEngineTorque);
  fill(maxBrakeTorque, currentBrakeTorque);
  fill(maxHandlingStrength, currentHandlingStrength);
  fill(maxSpeed, currentSpeed);
}

void PlayerVehicle::BeginRace() {
  score = distance = highSpeedTotal = opposideDirectionTotal = damage = 0;
  nearMisses = 0;
  racing_ = true;
  over_ = false;
}

void PlayerVehicle::EndRace() {
  if (over_) return;
  racing_ = false;
  // Set before raceEnded is raised, so a listener that calls EndRace again returns at once.
  over_ = true;
  if (auto* car = gameObject().getComponent<VehicleController>()) {
    car->SetCanControl(false);
    car->KillEngine();
    car->setIndicators(Indicators::All);
  }
  // The stopped car rolls out instead of coasting on for ever.
  if (auto* body = gameObject().getComponent<Rigidbody>()) body->setDrag(1);
  raceEnded.raiseGuarded(world().log(), this, "raceEnded", this);
}

void PlayerVehicle::TakeImpact(float impulse) {
  if (!racing_) return;
  const DamageRules& rules = world().service<RaceRules>().damage;
  // Written as a negated >= so that a NaN impulse is rejected too.
  if (!(impulse >= rules.minImpulse)) return;
  // The whole impulse counts, not just the part above the minimum: at 0.01 per unit, an impulse of
  // 500 adds 5.
  damage += impulse * rules.perImpulse;
  if (damage >= rules.wreck) EndRace();
}

void PlayerVehicle::reflect(Reflect<PlayerVehicle>& r) {
  r.field("score", &PlayerVehicle::score)
      .field("distance", &PlayerVehicle::distance, atLeast(0))
      .field("nearMisses", &PlayerVehicle::nearMisses)
      .field("highSpeedTotal", &PlayerVehicle::highSpeedTotal, atLeast(0))
      .field("opposideDirectionTotal", &PlayerVehicle::opposideDirectionTotal, atLeast(0))
      .field("damage", &PlayerVehicle::damage, atLeast(0))
      .field("currentEngineTorque", &PlayerVehicle::currentEngineTorque, atLeast(0))
      .field("currentBrakeTorque", &PlayerVehicle::currentBrakeTorque, atLeast(0))
      .field("currentHandlingStrength", &PlayerVehicle::currentHandlingStrength, atLeast(0))
      .field("currentSpeed", &PlayerVehicle::currentSpeed, atLeast(0))
      .field("maxEngineTorque", &PlayerVehicle::maxEngineTorque, atLeast(0))
      .field("maxBrakeTorque", &PlayerVehicle::maxBrakeTorque, atLeast(0))
      .field("maxHandlingStrength", &PlayerVehicle::maxHandlingStrength, atLeast(0))
      .field("maxSpeed", &PlayerVehicle::maxSpeed, atLeast(0))
      .op("EndRace", &PlayerVehicle::EndRace);
}

}  // namespace platform
