/*
 * Turns a JSON wheel list into a WheelCatalogue and installs it as a world service.
 * installWheelCatalogue calls readWheelCatalogue, which builds the path and passes the parsed file
 * to parseWheelCatalogue. Errors travel up as exceptions and become a log line and a false result
 * only in the install step.
 */
#include "platform/racing/wheel_catalogue.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

WheelCatalogue parseWheelCatalogue(const Json& document, World& world, const std::string& file) {
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  if (!document.is_object() || !document.contains("wheels") || !document["wheels"].is_array())
    ctx.fail("a wheel catalogue needs a \"wheels\" list");
  for (auto& [key, value] : document.items())
    if (key != "wheels") ctx.fail("unknown key '" + key + "'");
  const Json& list = document["wheels"];
  WheelCatalogue out;
  // Sized once before loading, so entries do not move in memory while references to them may still
  // be waiting for runDeferred.
  out.wheels.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.at("wheels[" + std::to_string(i) + "]");
    FieldCodec<WheelEntry>::load(out.wheels[i], list[i], ctx);
  }
  // Deferred work has to finish before the model check below, which reads the wheel references.
  ctx.runDeferred();
  for (size_t i = 0; i < out.wheels.size(); ++i) {
    ctx.at("wheels[" + std::to_string(i) + "]", {}, "wheel");
    const GameObject* model = out.wheels[i].wheel;
    // A model that belongs to a scene is a live object, not a template, so it is refused like a
    // missing one.
    if (!model || model->scene()) ctx.fail("every wheel needs a model template (\"@wheels/...\")");
  }
  return out;
}

WheelCatalogue readWheelCatalogue(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  return parseWheelCatalogue(readJsonFile(file), world, file);
}

bool installWheelCatalogue(World& world, const std::string& name) {
  try {
    // The catalogue is read in full before setService is called, so an exception leaves the
    // service untouched.
    world.setService(std::make_shared<WheelCatalogue>(readWheelCatalogue(world, name)));
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Wheel catalogue not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
