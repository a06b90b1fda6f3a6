/*
 * Brings a world from empty to ready to run: types first, then services, then content, with the
 * scene list last. Only the racing content and the scene list can make boot return false; broken
 * translations are logged and start-up goes on. The helpers report through the world's log and
 * turn content errors into a result instead of letting them escape. Once boot has succeeded,
 * firstScene gives the name to start with.
 */
#include "game/boot.h"

#include <nlohmann/json.hpp>

#include "game/register.h"
#include "multiplayer/network_templates.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/platform_types.h"
#include "platform/racing/racing_content.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"
#include "platform/ui/translations.h"
#include "profile/keys.h"
#include "profile/race_economy.h"

namespace game {

namespace {
// content/scenes.json: {"scenes": [{"name": "Boot", "file": "scenes/boot.json"}, ...]}
// The order is the build order; the first scene is where the game starts.
bool registerScenes(platform::World& world, const std::string& contentDir) {
  const std::string file = contentDir + "/scenes.json";
  try {
    platform::Json doc = platform::readJsonFile(file);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty())
      throw platform::ContentError(file + ": needs a non-empty \"scenes\" list");
    // Counts along only for the error text: a third entry without a "file" is reported as
    // scenes[2].
    size_t i = 0;
    for (const auto& s : doc["scenes"]) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
        throw platform::ContentError(file + ": scenes[" + std::to_string(i) + "] needs a \"name\" and a \"file\"");
      std::string rel = s["file"].get<std::string>();
      // A plain substring test, so a name such as "a..b.json" is refused as well as "../b.json".
      if (rel.find("..") != std::string::npos) throw platform::ContentError(file + ": scene files must stay inside the content folder");
      // Entries are registered as they are read, so a bad third entry still leaves the first two
      // registered although the result is false.
      world.scenes().registerScene(s["name"].get<std::string>(), contentDir + "/" + rel);
      ++i;
    }
  } catch (const platform::ContentError& e) {
    world.log().error(e.what());
    return false;
  }
  return true;
}
// content/languages.json: the interface's texts in the five languages. A
// broken file leaves the texts as the scenes wrote them.
void loadTranslations(platform::World& world, const std::string& contentDir) {
  const std::string file = contentDir + "/languages.json";
  auto& translations = world.service<platform::Translations>();
  try {
    std::string error;
    // Text that parses but is not accepted is reported here; a ContentError goes to the catch
    // below.
    if (!translations.load(platform::readJsonFile(file), error)) world.log().error(file + ": " + error);
  } catch (const platform::ContentError& e) {
    world.log().error(e.what());
  }
  // Runs after a failed load too, with 0 as the language when none is stored.
  translations.setLanguage(world.store().GetInt(kLanguage, 0));
}
}  // namespace

bool boot(platform::World& world, const std::string& contentDir) {
  platform::registerPlatformTypes(world.registry());
  registerGameTypes(world.registry());
  platform::installServices(world);
  installRaceEconomy(world);
  world.templates().setRoot(contentDir);
  // Stopping here leaves network templates, translations and scenes untouched.
  if (!platform::installRacingContent(world)) return false;
  installNetworkTemplates(world);
  loadTranslations(world, contentDir);
  return registerScenes(world, contentDir);
}

std::string firstScene(platform::World& world) {
  // The count is tested first so that nameAt(0) is not asked of an empty list; the caller then
  // gets an empty name.
  return world.scenes().sceneCount() ? world.scenes().nameAt(0) : std::string();
}

}  // namespace game
