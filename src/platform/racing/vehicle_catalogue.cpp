/*
 * Turns a JSON car list into a VehicleCatalogue and installs it as a world service. Parsing goes
 * in two passes: the entries are read first, then the template references are resolved and
 * checked. Errors travel as exceptions up to the install function, which logs them and reports
 * false.
 */
#include "platform/racing/vehicle_catalogue.h"

#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

namespace {
// Gives an entry a readable label for errors, such as cars[1] "Coupe". It runs before the entry is
// validated, so it checks the JSON types itself and falls back to the bare index.
std::string entryName(size_t i, const Json& j) {
  std::string name = "cars[" + std::to_string(i) + "]";
  if (j.is_object() && j.contains("vehicleName") && j["vehicleName"].is_string())
    name += " \"" + j["vehicleName"].get<std::string>() + "\"";
  return name;
}
}  // namespace

VehicleCatalogue parseVehicleCatalogue(const Json& document, World& world, const std::string& file) {
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  if (!document.is_object() || !document.contains("cars") || !document["cars"].is_array())
    ctx.fail("a vehicle catalogue needs a \"cars\" list");
  for (auto& [key, value] : document.items())
    if (key != "cars") ctx.fail("unknown key '" + key + "'");
  const Json& list = document["cars"];
  VehicleCatalogue out;
  // Sized once: template references are resolved after every entry is read.
  out.cars.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.at(entryName(i, list[i]));
    const Json& entry = list[i];
    // Checked on the raw text before the codec reads it, so that a plain string gets a message
    // showing the expected form. A missing or non-string value passes here.
    if (entry.is_object() && entry.contains("playerCar") && entry["playerCar"].is_string() &&
        entry["playerCar"].get<std::string>().rfind('@', 0) != 0) {
      ctx.atField("playerCar");
      ctx.fail("expected a car template reference like \"@cars/sedan\"");
    }
    FieldCodec<VehicleEntry>::load(out.cars[i], entry, ctx);
  }
  // Fills in the playerCar references. The loop below reads those pointers, so it has to come
  // after this call.
  ctx.runDeferred();

  std::set<std::string> identities;
  for (size_t i = 0; i < out.cars.size(); ++i) {
    ctx.at(entryName(i, list[i]), {}, "playerCar");
    const GameObject* car = out.cars[i].playerCar;
    // A template belongs to no scene, so an object that has one is refused just like a missing
    // reference.
    if (!car || car->scene()) ctx.fail("every car needs a template (\"@cars/...\")");
    // The identity keys the player's saved ownership: two entries sharing it
    // would own and lose each other.
    if (!identities.insert(car->name()).second) ctx.fail("another entry already uses a car named '" + car->name() + "'");
  }
  return out;
}

VehicleCatalogue readVehicleCatalogue(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  return parseVehicleCatalogue(readJsonFile(file), world, file);
}

bool installVehicleCatalogue(World& world, const std::string& name) {
  try {
    // The catalogue is complete before setService is called, so an exception while reading cannot
    // replace the installed one.
    auto catalogue = std::make_shared<VehicleCatalogue>(readVehicleCatalogue(world, name));
    world.setService(std::move(catalogue));
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Vehicle catalogue not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
