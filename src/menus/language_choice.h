#pragma once
// Which language a launch starts in: the one the player chose before, or on
// a fresh profile the system's (when it is one of the game's five), else
// Russian; a language given on the command line wins over both.

#include <optional>
#include <string_view>

namespace platform {
class World;
}

namespace game {

// "ru", "en", "pt", "es", "id" (a locale such as "pt_BR.UTF-8" too) to the
// language number 0 to 4; nullopt for any other.
std::optional<int> languageOfCode(std::string_view code);
// The system's language from LC_ALL, LC_MESSAGES or LANG (the first set),
// when it is one of the five.
std::optional<int> systemLanguage();
// Stores the start language under "Language" and shows the interface in it:
// `forced` if given, else the system's on a profile without a choice.
void chooseStartLanguage(platform::World& world, std::optional<int> forced, bool followSystem);

}  // namespace game
