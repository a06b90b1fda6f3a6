#include "platform/racing/vehicle_catalogue.h"

namespace platform {

void VehicleEntry::loadField(VehicleEntry& e, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("a catalogue entry must be an object");
  for (auto& [key, value] : j.items()) {
    if (key == "vehicleName") FieldCodec<std::string>::load(e.vehicleName, value, c);
    else if (key == "playerCar") FieldCodec<GameObject*>::load(e.playerCar, value, c);
    else if (key == "unlocked") FieldCodec<bool>::load(e.unlocked, value, c);
    else if (key == "price") FieldCodec<int>::load(e.price, value, c);
    else c.fail("unknown catalogue entry key '" + key + "'");
  }
}

}  // namespace platform
