#pragma once
// The vehicle catalogue: the ordered list of cars the game offers. An
// entry's position is the car index used everywhere (garage, rental,
// profile). A global asset, reached as world.service<VehicleCatalogue>().
//
// Content file content/racing/catalogue.json:
//
//   { "cars": [
//       { "vehicleName": "Sedan",  "playerCar": "@cars/sedan",  "unlocked": true, "price": 0 },
//       { "vehicleName": "Coupe",  "playerCar": "@cars/coupe",  "price": 15000 }
//   ] }
//
//   vehicleName  text shown in the garage                       (default "")
//   playerCar    the car's template, "@folder/name" under content/ (required)
//   unlocked     free car, owned the first time the garage shows it (default false)
//   price        coins; below 1 also makes the car free           (default 0)
//
// Order is the car index, so cars are only ever added at the end: the
// player's ownership and selection are stored by index. The template's root
// object name is the car's identity in the saved ownership keys, so it must
// be unique in the catalogue and never renamed. A template root carries the
// car's VehicleController, PlayerVehicle and ModificationApplier (see
// content/cars/sedan.json).

#include <string>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

// A catalogue car's template. Every one is built once when the catalogue
// loads, so a broken car stops the game at start, and then let go: a garage
// shows one car at a time, and forty kept templates were most of its memory.
// The template is built again the first time the car is needed; its root
// name, the car's identity, is known without it.
class CarTemplate {
 public:
  CarTemplate() = default;
  CarTemplate(World& world, std::string name, std::string identity)
      : world_(&world), name_(std::move(name)), identity_(std::move(identity)) {}
  // A template made in code (or none, for null).
  CarTemplate(GameObject* made) : identity_(made ? made->name() : std::string()), built_(made) {}

  // The template root; null (logged) if its file no longer builds.
  GameObject* get() const;
  operator GameObject*() const { return get(); }
  GameObject* operator->() const { return get(); }

  // The template's root name, without building it.
  const std::string& identity() const { return identity_; }
  // "cars/sedan"
  const std::string& templateName() const { return name_; }

 private:
  World* world_ = nullptr;
  std::string name_;
  std::string identity_;
  mutable Ref<GameObject> built_;
};

struct VehicleEntry {
  std::string vehicleName;  // display name shown in the garage
  CarTemplate playerCar;    // the car's template; its name is the car identity
  bool unlocked = false;    // free: owned the first time the garage shows it
  int price = 0;            // coins; below 1 also means free
};

class VehicleCatalogue {
 public:
  std::vector<VehicleEntry> cars;
};

inline constexpr const char* kVehicleCatalogueFile = "racing/catalogue";

// Builds a catalogue from a parsed document; `file` names it in errors.
// Throws ContentError naming the file, the entry and the field.
VehicleCatalogue parseVehicleCatalogue(const Json& document, World& world, const std::string& file);
// Reads <content>/<name>.json. Throws ContentError.
VehicleCatalogue readVehicleCatalogue(World& world, const std::string& name = kVehicleCatalogueFile);
// Reads the catalogue and installs it as world.service<VehicleCatalogue>().
// A broken file is logged and the installed catalogue stays as it was.
bool installVehicleCatalogue(World& world, const std::string& name = kVehicleCatalogueFile);

}  // namespace platform
