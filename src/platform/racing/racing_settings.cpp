/*
 * Reads the racing settings from a JSON content file, validates the handling presets and the
 * selected index, and installs the result as a world service. A first install creates the service;
 * later ones copy the new values into the existing object, raise its change count and signal its
 * listeners.
 */
#include "platform/racing/racing_settings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

void RacingSettings::notifyBehaviorChanged(Log& log) {
  // Raised before the signal, so a listener that reads the count already sees the new value.
  ++behaviorRevision_;
  behaviorChanged.raiseGuarded(log, nullptr, "A behaviour-changed listener");
}

void RacingSettings::replaceWith(const RacingSettings& loaded, Log& log) {
  // The assignment also overwrites the count. With 4 here and 0 in the loaded settings, the count
  // would restart at 1, which a car may have seen before; restoring it makes the next value 5.
  const uint64_t revision = behaviorRevision_;
  *this = loaded;  // a signal keeps its own listeners on assignment
  behaviorRevision_ = revision;
  notifyBehaviorChanged(log);
}

RacingSettings readRacingSettings(World& world, const std::string& name) {
  std::string file = world.templates().root() + "/" + name + ".json";
  Json document = readJsonFile(file);
  LoadContext ctx(&world, world.registry(), &world.templates(), file);
  RacingSettings out;
  FieldCodec<RacingSettings>::load(out, document, ctx);
  ctx.runDeferred();
  validateBehaviorPresets(out.behaviors, ctx);
  // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
  if (out.behaviorSelectedIndex < 0 || static_cast<size_t>(out.behaviorSelectedIndex) >= out.behaviors.size()) {
    ctx.at("", "", "behaviorSelectedIndex");
    ctx.fail("there is no handling preset " + std::to_string(out.behaviorSelectedIndex) + " (the presets are 0 to " +
             std::to_string(out.behaviors.size() - 1) + ": " + behaviorPresetNames(out.behaviors) + ")");
  }
  return out;
}

bool installRacingSettings(World& world, const std::string& name) {
  try {
    RacingSettings loaded = readRacingSettings(world, name);
    if (world.hasService<RacingSettings>()) {
      // In place: whoever listens to behaviorChanged keeps listening.
      world.service<RacingSettings>().replaceWith(loaded, world.log());
    } else {
      world.setService(std::make_shared<RacingSettings>(std::move(loaded)));
    }
    return true;
  } catch (const std::exception& e) {
    world.log().error(std::string("Racing settings not loaded: ") + e.what());
    return false;
  }
}

}  // namespace platform
