/*
 * Turns a JSON list into registrations with the networking service. A fault in the file as a whole
 * is logged and returns 0 before the service is asked for. A fault in one entry is logged and
 * skipped, so the result may be lower than the list's length.
 */
#include "multiplayer/network_templates.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"

namespace game {

int installNetworkTemplates(platform::World& world, const std::string& file) {
  const std::string path = world.templates().root() + "/" + file + ".json";
  auto fail = [&](const std::string& what) {
    world.log().error(path + ": " + what);
    return 0;
  };
  std::ifstream in(path);
  if (!in) return fail("cannot be read");
  // The last argument turns parse exceptions off; broken text gives a discarded value instead.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return fail("is not valid JSON");
  if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_array()) return fail("needs a \"templates\" list");
  auto& net = world.service<platform::NetworkService>();
  int registered = 0;
  int index = 0;
  for (const auto& entry : doc["templates"]) {
    // Counts bad entries too, so the logged number is the entry's zero-based place in the list.
    const std::string where = "templates[" + std::to_string(index++) + "]";
    const bool ok = entry.is_object() && entry.contains("name") && entry["name"].is_string() && entry.contains("template") &&
                    entry["template"].is_string();
    const std::string name = ok ? entry["name"].get<std::string>() : std::string();
    const std::string from = ok ? entry["template"].get<std::string>() : std::string();
    // Two characters are the least, since the "@" is cut off below and a path must remain.
    if (!ok || name.empty() || from.size() < 2 || from[0] != '@') {
      world.log().error(path + ": " + where + " needs a \"name\" and a \"template\" like \"@multiplayer/cars/sedan\"");
      continue;
    }
    net.registerTemplate(name, from.substr(1));
    ++registered;
  }
  return registered;
}

}  // namespace game
