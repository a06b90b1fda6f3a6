#pragma once
// The map panel's marks: shows which map START will load. Each map button
// has a mark; the one of the chosen map (the player's stored choice, else
// the garage's preselected map) is on, the others off. Refreshed when the
// panel opens and by the map buttons after they select a map.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class KX_MainMenuHandler;

class MapChoiceMarks : public platform::Component {
 public:
  platform::Ref<KX_MainMenuHandler> MainSc;
  std::vector<std::string> Scenes;                     // scene names
  std::vector<platform::Ref<platform::GameObject>> Marks;  // parallel to Scenes

  void OnEnable() override { Refresh(); }
  void Refresh();

  static void reflect(platform::Reflect<MapChoiceMarks>& r);
};

}  // namespace game
