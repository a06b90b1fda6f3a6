/*
 * Loads the race rules from a JSON file through their declared fields and publishes them as a
 * world service; the read finishes before the service is set, so a failed one changes nothing.
 */
#include "platform/racing/race_rules.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

RaceRules readRaceRules(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  Json document = readJsonFile(file);
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  // Starts out with the header's defaults, which stand for keys the file leaves out.
  RaceRules out;
  FieldCodec<RaceRules>::load(out, document, ctx);
  ctx.runDeferred();
  return out;
}

bool installRaceRules(World& world, const std::string& name) {
  try {
    world.setService(std::make_shared<RaceRules>(readRaceRules(world, name)));
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Race rules not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
