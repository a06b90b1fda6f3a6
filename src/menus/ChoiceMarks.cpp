/*
 * Works out the value in force, then switches just the marks that disagree with it.
 */
#include "menus/ChoiceMarks.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"

namespace game {

void ChoiceMarks::Refresh() {
  // With a Key set, the store decides and a value from Choose has no effect.
  const int chosen = Key.empty() ? chosen_.value_or(Default) : world().store().GetInt(Key, Default);
  for (size_t i = 0; i < Marks.size(); ++i) {
    platform::GameObject* mark = Marks[i].get();
    const bool on = i < Values.size() && Values[i] == chosen;
    if (mark && mark->activeSelf() != on) mark->SetActive(on);
  }
}

void ChoiceMarks::Choose(int value) {
  chosen_ = value;
  Refresh();
}

}  // namespace game
