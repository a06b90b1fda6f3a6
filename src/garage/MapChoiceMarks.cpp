/*
 * Compares each entry of Scenes with the garage's chosen map and switches the mark at the same
 * index. The choice is asked for again at each refresh and not kept here.
 */
#include "garage/MapChoiceMarks.h"

#include "garage/KX_MainMenuHandler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace game {

void MapChoiceMarks::Refresh() {
  KX_MainMenuHandler* garage = MainSc ? MainSc.get() : KX_MainMenuHandler::Instance();
  if (!garage) {
    world().log().warning("MapChoiceMarks on '" + gameObject().path() + "': no garage controller; the marks are left as they are");
    return;
  }
  const std::string chosen = garage->chosenScene();
  // The size test comes before the lookup, so a mark with no matching scene name goes off, and two
  // equal names light both their marks.
  for (size_t i = 0; i < Marks.size(); ++i)
    if (Marks[i]) Marks[i]->SetActive(i < Scenes.size() && Scenes[i] == chosen);
}

void MapChoiceMarks::reflect(platform::Reflect<MapChoiceMarks>& r) {
  r.field("MainSc", &MapChoiceMarks::MainSc)
      .field("Scenes", &MapChoiceMarks::Scenes)
      .field("Marks", &MapChoiceMarks::Marks)
      .op("Refresh", &MapChoiceMarks::Refresh);
}

}  // namespace game
