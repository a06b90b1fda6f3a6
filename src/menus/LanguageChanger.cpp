/*
 * At start the word tables join the shared translations and the stored language is applied; later
 * choices go straight to ChangeLanguage, which fills the labels and saves the number.
 */
#include "menus/LanguageChanger.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/translations.h"
#include "profile/keys.h"

namespace game {

void LanguageChanger::Start() {
  // Its rows join the game's table, so the same words read the same in
  // every label that shows them.
  auto& translations = world().service<platform::Translations>();
  // A row joins only if all five tables have it: with four IND entries and five elsewhere, row 4
  // stays out.
  for (size_t k = 0; k < Texts.size(); ++k)
    if (k < RU.size() && k < EN.size() && k < POR.size() && k < SP.size() && k < IND.size())
      translations.add({RU[k], EN[k], POR[k], SP[k], IND[k]});
  int stored = world().store().GetInt(kLanguage, 0);
  // A stored 7, say, becomes 0 here, and the call below saves that 0 over it.
  if (stored < 0 || stored > 4) {
    world().log().warning("Stored Language " + std::to_string(stored) + " is not a language (0 to 4); using 0");
    stored = 0;
  }
  ChangeLanguage(stored);
}

void LanguageChanger::ChangeLanguage(int x) {
  if (x >= 0 && x <= 4) {
    // This order fixes what each stored number means and must match the row order in Start.
    const std::vector<std::string>* tables[] = {&RU, &EN, &POR, &SP, &IND};
    const std::vector<std::string>& table = *tables[x];
    if (table.size() < Texts.size())
      world().log().warning("LanguageChanger on '" + gameObject().path() + "': language " + std::to_string(x) + " has " +
                            std::to_string(table.size()) + " texts for " + std::to_string(Texts.size()) +
                            "; the rest keep their text");
    for (size_t k = 0; k < Texts.size() && k < table.size(); ++k)
      if (Texts[k]) Texts[k]->text = table[k];
    world().service<platform::Translations>().setLanguage(x);
  }
  world().store().SetInt(kLanguage, x);
}

}  // namespace game
