#pragma once
// The vehicle catalogue: the ordered list of cars the game offers. An
// entry's position is the car index used everywhere (garage, rental,
// profile). A global asset, reached as world.service<VehicleCatalogue>().

#include <string>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

struct VehicleEntry {
  std::string vehicleName;          // display name shown in the garage
  GameObject* playerCar = nullptr;  // the car's template; its name is the car identity
  bool unlocked = false;            // free: owned the first time the garage shows it
  int price = 0;                    // coins; below 1 also means free

  // {"vehicleName": "...", "playerCar": "@cars/sedan", "unlocked": false, "price": 3000}
  static void loadField(VehicleEntry& e, const Json& j, LoadContext& c);
};

class VehicleCatalogue {
 public:
  std::vector<VehicleEntry> cars;
};

}  // namespace platform
