#include "platform/racing/racing_settings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

void RacingSettings::loadField(RacingSettings& s, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("racing settings must be an object");
  for (auto& [key, value] : j.items()) {
    c.atField(key);
    if (key == "testMoney") FieldCodec<bool>::load(s.testMoney, value, c);
    else if (key == "garageSoundtracks") FieldCodec<std::vector<AudioClip>>::load(s.garageSoundtracks, value, c);
    else if (key == "buttonClick") FieldCodec<AudioClip>::load(s.buttonClick, value, c);
    else c.fail("unknown racing settings key");
  }
  c.atField({});
}

RacingSettings readRacingSettings(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  Json document = readJsonFile(file);
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  RacingSettings out;
  RacingSettings::loadField(out, document, ctx);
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
