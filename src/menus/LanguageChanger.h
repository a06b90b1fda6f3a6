#pragma once
// Puts a set of interface texts into one of five languages and remembers
// the choice under "Language": 0 RU, 1 EN, 2 POR, 3 SP, 4 IND.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"

namespace game {

class LanguageChanger : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Text>> Texts;
  std::vector<std::string> RU, EN, POR, SP, IND;

  void Start() override;
  // Fills every text from language x's table and stores x, also a number
  // outside 0..4 (then no text changes).
  void ChangeLanguage(int x);

  static void reflect(platform::Reflect<LanguageChanger>& r) {
    r.field("Texts", &LanguageChanger::Texts)
        .field("RU", &LanguageChanger::RU)
        .field("EN", &LanguageChanger::EN)
        .field("POR", &LanguageChanger::POR)
        .field("SP", &LanguageChanger::SP)
        .field("IND", &LanguageChanger::IND)
        .op("ChangeLanguage", &LanguageChanger::ChangeLanguage);
  }
};

}  // namespace game
