#include "platform/racing/racing_settings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

RacingSettings readRacingSettings(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  Json document = readJsonFile(file);
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  RacingSettings out;
  FieldCodec<RacingSettings>::load(out, document, ctx);
  ctx.runDeferred();
  return out;
}

bool installRacingSettings(World& world, const std::string& name) {
  try {
    world.setService(std::make_shared<RacingSettings>(readRacingSettings(world, name)));
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Racing settings not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
