/*
 * Maps a locale code to a language number, then stores and applies the one a launch starts in. A
 * forced number skips the environment; without a choice the stored number is shown, or 0.
 */
#include "menus/language_choice.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/translations.h"
#include "profile/keys.h"

namespace game {

std::optional<int> languageOfCode(std::string_view code) {
  std::string lang;
  for (char c : code) {
    // "pt_BR.UTF-8" stops at the underscore and leaves "pt"; "eng" stays whole and matches
    // nothing.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  static constexpr std::string_view kCodes[] = {"ru", "en", "pt", "es", "id"};
  for (int i = 0; i < 5; ++i)
    if (lang == kCodes[i]) return i;
  return std::nullopt;
}

std::optional<int> systemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable settles it: LC_ALL=C gives nullopt even when LANG names a known
    // language.
    if (value && *value) return languageOfCode(value);
  }
  return std::nullopt;
}

void chooseStartLanguage(platform::World& world, std::optional<int> forced, bool followSystem) {
  platform::ProfileStore& store = world.store();
  std::optional<int> chosen = forced;
  if (!chosen && followSystem && !store.HasKey(kLanguage)) chosen = systemLanguage();
  if (chosen) store.SetInt(kLanguage, *chosen);
  world.service<platform::Translations>().setLanguage(store.GetInt(kLanguage, 0));
}

}  // namespace game
