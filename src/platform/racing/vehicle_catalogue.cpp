/*
 * Turns the catalogue document into the ordered list of cars and ends the load through ctx.fail at
 * the first thing it cannot accept. Each template is built once here to prove that it loads and to
 * learn its root name, and the entry then keeps a CarTemplate that builds it again on demand.
 * installVehicleCatalogue sets the world's service only after reading and parsing have succeeded,
 * so an exception on the way leaves the installed list alone.
 */
#include "platform/racing/vehicle_catalogue.h"

#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

namespace {
// Works on the raw JSON because it must name an entry before its fields are loaded, even one that
// is not an object. The second entry, called Coupe, reads cars[1] "Coupe"; without a usable name
// it is just cars[1].
std::string entryName(size_t i, const Json& j) {
  std::string name = "cars[" + std::to_string(i) + "]";
  if (j.is_object() && j.contains("vehicleName") && j["vehicleName"].is_string())
    name += " \"" + j["vehicleName"].get<std::string>() + "\"";
  return name;
}

// An entry as the file writes it:
// {"vehicleName": "...", "playerCar": "@cars/sedan", "unlocked": false, "price": 3000}
struct EntryText {
  std::string vehicleName;
  std::string playerCar;
  bool unlocked = false;
  int price = 0;
  static void fields(Fields<EntryText>& f) {
    f.field("vehicleName", &EntryText::vehicleName)
        .field("playerCar", &EntryText::playerCar)
        .field("unlocked", &EntryText::unlocked)
        .field("price", &EntryText::price);
  }
};
}  // namespace

VehicleCatalogue parseVehicleCatalogue(const Json& document, World& world, const std::string& file) {
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  if (!document.is_object() || !document.contains("cars") || !document["cars"].is_array())
    ctx.fail("a vehicle catalogue needs a \"cars\" list");
  for (auto& [key, value] : document.items())
    if (key != "cars") ctx.fail("unknown key '" + key + "'");
  const Json& list = document["cars"];
  VehicleCatalogue out;
  out.cars.resize(list.size());
  std::set<std::string> identities;
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.at(entryName(i, list[i]));
    EntryText text;
    FieldCodec<EntryText>::load(text, list[i], ctx);
    ctx.at(entryName(i, list[i]), {}, "playerCar");
    if (text.playerCar.empty()) ctx.fail("every car needs a template (\"@cars/...\")");
    // A lone "@" is refused too, since substr(1) would leave an empty template name.
    if (text.playerCar.size() < 2 || text.playerCar[0] != '@')
      ctx.fail("expected a car template reference like \"@cars/sedan\"");
    // Built here so that a broken car is found at start; let go again
    // unless something else had already loaded it.
    const std::string name = text.playerCar.substr(1);
    // Must be asked before get(), which loads the template and would hide whether it was there
    // already.
    const bool kept = world.templates().has(name);
    std::string identity;
    try {
      // The name is copied into a string of its own, so it outlives the forget() below.
      identity = world.templates().get(name).name();
    } catch (const ContentError& e) {
      ctx.fail("template '" + name + "' failed to load: " + e.what());
    }
    if (!kept) world.templates().forget(name);
    // The identity keys the player's saved ownership: two entries sharing it
    // would own and lose each other.
    if (!identities.insert(identity).second) ctx.fail("another entry already uses a car named '" + identity + "'");
    out.cars[i] = VehicleEntry{std::move(text.vehicleName), CarTemplate(world, name, identity), text.unlocked, text.price};
  }
  return out;
}

GameObject* CarTemplate::get() const {
  // A template made in code has no world and is returned as it is. After a failed build built_
  // stays empty, so the next call tries, and logs, again.
  if (built_ || !world_) return built_.get();
  try {
    built_ = const_cast<GameObject*>(&world_->templates().get(name_));
  } catch (const ContentError& e) {
    world_->log().error("car template '" + name_ + "' no longer builds: " + e.what());
  }
  return built_.get();
}

VehicleCatalogue readVehicleCatalogue(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  return parseVehicleCatalogue(readJsonFile(file), world, file);
}

bool installVehicleCatalogue(World& world, const std::string& name) {
  try {
    auto catalogue = std::make_shared<VehicleCatalogue>(readVehicleCatalogue(world, name));
    world.setService(std::move(catalogue));
    // Reached only when nothing threw; the catch takes every std::exception, not just
    // ContentError.
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Vehicle catalogue not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
