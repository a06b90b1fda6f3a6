#pragma once
// The vehicle controller's wheel change: every wheel of the car gets a copy
// of a wheel model as its visible model, in place of what it showed before
// (the wheel object's children). With applyRadius the car's wheel radius,
// which its suspension and drive use, is set from the new model's size.

namespace platform {

class GameObject;
class VehicleController;

void changeWheels(VehicleController& car, const GameObject& wheelModel, bool applyRadius);

// The radius of a wheel model: half the largest width of its widest round
// part (a cylinder's diameter is its x and z size), scale included; 0 when
// it has no drawn part.
float wheelModelRadius(const GameObject& wheelModel);

}  // namespace platform
