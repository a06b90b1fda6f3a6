#include "menus/ChoiceMarks.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"

namespace game {

void ChoiceMarks::Refresh() {
  if (Key.empty()) return;
  const int chosen = world().store().GetInt(Key, Default);
  for (size_t i = 0; i < Marks.size(); ++i) {
    platform::GameObject* mark = Marks[i].get();
    const bool on = i < Values.size() && Values[i] == chosen;
    if (mark && mark->activeSelf() != on) mark->SetActive(on);
  }
}

}  // namespace game
