#pragma once
// Shows which option of a stored choice is in force: of a row of buttons
// (race modes, online or offline, languages), the mark beside the one whose
// value is stored under `Key` is on and the others are off. Checked every
// frame, so a mark follows a tap at once, whoever stores the choice. A choice
// the profile does not keep (the menu theme) leaves `Key` empty and its
// buttons call Choose with their value.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class ChoiceMarks : public platform::Component {
 public:
  std::string Key;  // an int in the profile store
  int Default = 0;  // when nothing is stored or chosen
  std::vector<int> Values;
  std::vector<platform::Ref<platform::GameObject>> Marks;  // parallel to Values

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }
  void Refresh();
  void Choose(int value);

  static void reflect(platform::Reflect<ChoiceMarks>& r) {
    r.field("Key", &ChoiceMarks::Key)
        .field("Default", &ChoiceMarks::Default)
        .field("Values", &ChoiceMarks::Values)
        .field("Marks", &ChoiceMarks::Marks)
        .op("Refresh", &ChoiceMarks::Refresh)
        .op("Choose", &ChoiceMarks::Choose);
  }

 private:
  std::optional<int> chosen_;
};

}  // namespace game
