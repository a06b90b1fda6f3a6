#pragma once
// The templates the networking service may create on every client of a
// room, by name: the race relay "KX_Tandem Handler" and one networked car
// per catalogue car, named like the car. The list is content:
//
//   content/multiplayer/networked.json
//   { "templates": [ {"name": "KX_Tandem Handler", "template": "@multiplayer/tandem_handler"},
//                    {"name": "Sedan", "template": "@multiplayer/cars/sedan"} ] }
//
// Every client must register the same list, or a room's objects do not
// appear on the clients that lack a name.

#include <string>

namespace platform {
class World;
}

namespace game {

inline constexpr const char* kNetworkTemplatesFile = "multiplayer/networked";

// Registers the list with the world's networking service. A broken file or
// entry is logged naming the file and the entry; the good entries are kept.
// Returns how many were registered.
int installNetworkTemplates(platform::World& world, const std::string& file = kNetworkTemplatesFile);

}  // namespace game
