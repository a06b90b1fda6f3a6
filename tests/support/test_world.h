#pragma once
// A small test world: a hand-stepped clock, an in-memory profile store, the
// captured diagnostic log and every behaviour type registered.

#include <string>
#include <nlohmann/json.hpp>

#include "game/register.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/platform_types.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"
#include "profile/race_economy.h"

namespace testing_support {

struct TestWorld {
  platform::ManualClock clock;
  platform::World world{clock};

  TestWorld() {
    platform::registerPlatformTypes(world.registry());
    game::registerGameTypes(world.registry());
    platform::installServices(world);
    game::installRaceEconomy(world);
    world.templates().setRoot(KX_CONTENT_DIR);
  }

  platform::ProfileStore& store() { return world.store(); }
  platform::Log& log() { return world.log(); }
  void frames(int n, double dt = 1.0 / 60.0) { world.runFrames(n, dt); }
  void seconds(double s, double dt = 1.0 / 60.0) { world.runSeconds(s, dt); }
  // Builds a scene from JSON text and makes it the running scene.
  bool loadSceneText(const std::string& name, const std::string& json) {
    world.scenes().registerScene(name, [json, name, this](platform::Scene& s) {
      platform::buildScene(platform::Json::parse(json), s, world, name + ".json");
    });
    return world.scenes().loadNow(name);
  }
};

}  // namespace testing_support
