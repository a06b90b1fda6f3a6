#include "platform/racing/player_vehicle.h"

#include "platform/engine/game_object.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

namespace {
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
  fill(maxEngineTorque, currentEngineTorque);
  fill(maxBrakeTorque, currentBrakeTorque);
  fill(maxHandlingStrength, currentHandlingStrength);
  fill(maxSpeed, currentSpeed);
}

void PlayerVehicle::reflect(Reflect<PlayerVehicle>& r) {
  r.field("score", &PlayerVehicle::score)
      .field("distance", &PlayerVehicle::distance)
      .field("nearMisses", &PlayerVehicle::nearMisses)
      .field("highSpeedTotal", &PlayerVehicle::highSpeedTotal)
      .field("opposideDirectionTotal", &PlayerVehicle::opposideDirectionTotal)
      .field("damage", &PlayerVehicle::damage)
      .field("currentEngineTorque", &PlayerVehicle::currentEngineTorque)
      .field("currentBrakeTorque", &PlayerVehicle::currentBrakeTorque)
      .field("currentHandlingStrength", &PlayerVehicle::currentHandlingStrength)
      .field("currentSpeed", &PlayerVehicle::currentSpeed)
      .field("maxEngineTorque", &PlayerVehicle::maxEngineTorque)
      .field("maxBrakeTorque", &PlayerVehicle::maxBrakeTorque)
      .field("maxHandlingStrength", &PlayerVehicle::maxHandlingStrength)
      .field("maxSpeed", &PlayerVehicle::maxSpeed);
}

}  // namespace platform
