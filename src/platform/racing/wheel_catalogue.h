#pragma once
// The wheel catalogue: the wheels the tuning shop sells, by index. A global
// asset, reached as world.service<WheelCatalogue>().
//
// Content file content/racing/wheels.json:
//
//   { "wheels": [
//       { "wheel": "@wheels/sport", "unlocked": false, "price": 3000 }
//   ] }
//
//   wheel     the wheel's model template, "@folder/name" under content/ (required)
//   unlocked  free wheel                                            (default false)
//   price     coins, shown on the wheel's shop button               (default 0)
//
// An entry's position is the wheel index the player's choice is stored by,
// so wheels are only ever added at the end.

#include <string>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

struct WheelEntry {
  Ref<GameObject> wheel;  // the model fitted in place of each wheel's own
  bool unlocked = false;
  int price = 0;

  static void fields(Fields<WheelEntry>& f) {
    f.field("wheel", &WheelEntry::wheel).field("unlocked", &WheelEntry::unlocked).field("price", &WheelEntry::price, atLeast(0));
  }
};

class WheelCatalogue {
 public:
  std::vector<WheelEntry> wheels;

  // The entry at `index`, or null outside the list.
  const WheelEntry* at(int index) const {
    return index >= 0 && static_cast<size_t>(index) < wheels.size() ? &wheels[static_cast<size_t>(index)] : nullptr;
  }
};

inline constexpr const char* kWheelCatalogueFile = "racing/wheels";

// Throws ContentError naming the file, the entry and the field.
WheelCatalogue parseWheelCatalogue(const Json& document, World& world, const std::string& file);
WheelCatalogue readWheelCatalogue(World& world, const std::string& name = kWheelCatalogueFile);
// Installs it as world.service<WheelCatalogue>(); a broken file is logged
// and the installed catalogue stays as it was.
bool installWheelCatalogue(World& world, const std::string& name = kWheelCatalogueFile);

}  // namespace platform
