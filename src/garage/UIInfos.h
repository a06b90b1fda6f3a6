#pragma once
// What the garage shows about a car: its star rating and display name. Sits
// on every car template, so each display instance carries its own copy.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class VehicleSceneManager;
}

namespace game {

class UIInfos : public platform::Component {
 public:
  int Stars = 0;
  // Display name for the caption, the spoken-name match and the showcase.
  std::string Name;

  static void reflect(platform::Reflect<UIInfos>& r) { r.field("Stars", &UIInfos::Stars).field("Name", &UIInfos::Name); }
};

// The car on show: the object of the registry's active player vehicle. A
// behaviour whose registry reference was left empty asks the scene's
// registry. Null when no car is registered.
platform::GameObject* shownCar(platform::VehicleSceneManager* registry);
// The shown car's UIInfos, or null.
UIInfos* shownCarInfos(platform::VehicleSceneManager* registry);

}  // namespace game
