// The game's texts in five languages: the shared table's lookup (figures
// standing for any figures), the start language, and every worded label of
// every shipped scene and panel translated or marked as not translated.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "game/boot.h"
#include "menus/LanguageChanger.h"
#include "menus/language_choice.h"
#include "multiplayer/KX_TandemLobbyManager.h"
#include "platform/net/net_types.h"
#include "platform/racing/race_modes.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/translations.h"
#include "profile/keys.h"

namespace {

using platform::Translations;

TEST(Translations, ShowsTheRowOfAnyLanguageInTheChosenOneWithItsFigures) {
  Translations t;
  t.add({"НАЗАД", "BACK", "VOLTAR", "ATRÁS", "KEMBALI"});
  t.add({"УРОВЕНЬ {}/{}", "LEVEL {}/{}", "NÍVEL {}/{}", "NIVEL {}/{}", "LEVEL {}/{}"});
  t.add({"+{} МОНЕТ", "+{} COINS", "+{} MOEDAS", "+{} MONEDAS", "+{} KOIN"});
  t.add({"Выгнать {name}?", "Kick Player {name}?", "Expulsar {name}?", "¿Expulsar a {name}?", "Keluarkan {name}?"});
  t.add({"Состояние связи: {name}", "Connection Status: {name}", "Estado da conexão: {name}", "Estado de conexión: {name}",
         "Status koneksi: {name}"});
  t.add({"В комнате", "Joined", "Na sala", "En la sala", "Di ruang"});
  struct Case {
    const char* text;
    int language;
    const char* shown;
  } cases[] = {
      {"BACK", 0, "НАЗАД"},          {"НАЗАД", 4, "KEMBALI"},      {"VOLTAR", 3, "ATRÁS"},
      {"LEVEL 2/5", 0, "УРОВЕНЬ 2/5"}, {"+25,000 COINS", 2, "+25,000 MOEDAS"}, {"UNKNOWN 3", 0, "UNKNOWN 3"},
      {"BACK", 7, "BACK"},           {"", 0, ""},
      {"Kick Player Bob 2?", 3, "¿Expulsar a Bob 2?"}, {"Kick Player ?", 0, "Kick Player ?"},
      // A name that is a word of the table shows in the language too.
      {"Connection Status: Joined", 0, "Состояние связи: В комнате"}, {"Connection Status: Bob", 4, "Status koneksi: Bob"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.show(c.text, c.language), c.shown) << c.text;
}

TEST(Translations, AWordAfterAFigureTakesTheFormThatAgreesWithIt) {
  Translations t;
  t.add({"{} {КЛЮЧ|КЛЮЧА|КЛЮЧЕЙ}", "{} {KEY|KEYS}", "{} {CHAVE|CHAVES}", "{} {LLAVE|LLAVES}", "{} KUNCI"});
  struct Case {
    const char* text;
    int language;
    const char* shown;
  } cases[] = {
      {"1 KEYS", 0, "1 КЛЮЧ"},     {"3 KEYS", 0, "3 КЛЮЧА"},    {"5 KEYS", 0, "5 КЛЮЧЕЙ"},  {"11 KEYS", 0, "11 КЛЮЧЕЙ"},
      {"12 KEYS", 0, "12 КЛЮЧЕЙ"}, {"21 KEYS", 0, "21 КЛЮЧ"},   {"24 KEYS", 0, "24 КЛЮЧА"}, {"111 KEYS", 0, "111 КЛЮЧЕЙ"},
      {"1 KEYS", 1, "1 KEY"},      {"21 KEYS", 1, "21 KEYS"},   {"2 КЛЮЧА", 3, "2 LLAVES"}, {"1 КЛЮЧЕЙ", 2, "1 CHAVE"},
      {"40 KEY", 4, "40 KUNCI"},   {"0.5 KEYS", 0, "0.5 КЛЮЧА"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.show(c.text, c.language), c.shown) << c.text << " in " << c.language;
}

TEST(Translations, ABrokenTableAddsNothingAndSaysWhy) {
  Translations t;
  std::string error;
  EXPECT_FALSE(t.load(platform::Json::parse(R"({"rows": [["ДА", "YES", "SIM", "SÍ", "YA"], ["НЕТ", "NO"]]})"), error));
  EXPECT_NE(error.find("rows[1]"), std::string::npos) << error;
  EXPECT_EQ(t.size(), 0u);
  EXPECT_FALSE(t.load(platform::Json::parse(R"([1, 2])"), error));
}

TEST(StartLanguage, CodesLocalesAndTheChoiceKept) {
  EXPECT_EQ(game::languageOfCode("pt_BR.UTF-8"), 2);
  EXPECT_EQ(game::languageOfCode("id"), 4);
  EXPECT_EQ(game::languageOfCode("de_DE"), std::nullopt);
  EXPECT_EQ(game::languageOfCode("C.UTF-8"), std::nullopt);

  struct Case {
    const char* lcAll;
    const char* lang;
    std::optional<int> forced;
    std::optional<int> stored;  // a choice made before
    int expected;
  } cases[] = {
      {"", "es_ES.UTF-8", std::nullopt, std::nullopt, 3},  // a fresh profile follows the system
      {"id_ID", "es_ES.UTF-8", std::nullopt, std::nullopt, 4},  // LC_ALL before LANG
      {"", "de_DE.UTF-8", std::nullopt, std::nullopt, 0},  // not one of the five: Russian
      {"", "es_ES.UTF-8", std::nullopt, 1, 1},             // the player's choice stays
      {"", "es_ES.UTF-8", 2, 1, 2},                        // the command line wins
  };
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    platform::ManualClock clock;
    platform::World world(clock);
    ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
    if (c.stored) world.store().SetInt(game::kLanguage, *c.stored);
    game::chooseStartLanguage(world, c.forced, true);
    EXPECT_EQ(world.store().GetInt(game::kLanguage, 0), c.expected) << c.lang;
    EXPECT_EQ(world.service<Translations>().language(), c.expected) << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
}

// Words need translating; figures, signs and single keys do not.
bool worded(const std::string& text) {
  int letters = 0;
  for (unsigned char c : text) letters += std::isalpha(c) || c >= 0x80;
  return letters >= 2;
}

void collectTexts(const platform::Json& j, const std::string& file, std::set<std::string>& missing, const Translations& t) {
  if (j.is_object()) {
    if (j.value("type", "") == "Text" && j.contains("text") && j["text"].is_string() && j.value("translate", true)) {
      const std::string text = j["text"].get<std::string>();
      if (worded(text) && !t.find(text)) missing.insert(file + ": \"" + text + "\"");
    }
    for (const auto& [key, value] : j.items()) collectTexts(value, file, missing, t);
  } else if (j.is_array()) {
    for (const auto& value : j) collectTexts(value, file, missing, t);
  }
}

// Each scene is loaded on its own (its language switches add their rows for
// its labels only) and every Text in it, shown or hidden, is looked up;
// panels the game makes at run time (not placed by any scene) are read from
// their files and need the shared table.
TEST(ShippedTexts, EveryWordedLabelHasFiveTranslationsOrIsMarkedNotTranslated) {
  std::set<std::string> missing;
  std::unique_ptr<platform::World> last;
  platform::ManualClock clock;
  size_t scenes = 0;
  for (size_t i = 0;; ++i) {
    auto world = std::make_unique<platform::World>(clock);
    ASSERT_TRUE(game::boot(*world, KX_CONTENT_DIR));
    scenes = world->scenes().sceneCount();
    if (i >= scenes) {
      last = std::move(world);
      break;
    }
    const std::string scene = world->scenes().nameAt(i);
    ASSERT_TRUE(world->scenes().loadNow(scene));
    world->runFrames(1);
    const Translations& t = world->service<Translations>();
    for (platform::Text* text : world->findObjectsOfType<platform::Text>(true))
      if (text->translate && worded(text->text) && !t.find(text->text))
        missing.insert(scene + " " + text->gameObject().path() + ": \"" + text->text + "\"");
    // No entry of one row is taken for another row's: every entry shows as
    // itself in its own language.
    for (const Translations::Row& row : t.rows())
      for (int x = 0; x < Translations::kLanguages; ++x) EXPECT_EQ(t.show(row[size_t(x)], x), row[size_t(x)]) << row[1];
  }
  ASSERT_GT(scenes, 0u);

  std::set<std::string> placed;  // files some scene or panel places by name
  std::function<void(const platform::Json&)> collect = [&](const platform::Json& j) {
    if (j.is_object()) {
      if (j.contains("template") && j["template"].is_string()) placed.insert(j["template"].get<std::string>().substr(1) + ".json");
      for (const auto& [key, value] : j.items()) collect(value);
    } else if (j.is_array()) {
      for (const auto& value : j) collect(value);
    }
  };
  std::vector<std::pair<std::string, platform::Json>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KX_CONTENT_DIR)) {
    if (entry.path().extension() != ".json") continue;
    files.emplace_back(std::filesystem::relative(entry.path(), KX_CONTENT_DIR).string(), platform::readJsonFile(entry.path().string()));
    collect(files.back().second);
  }
  const Translations& t = last->service<Translations>();
  for (const auto& [file, json] : files)
    if (!file.starts_with("scenes/") && !placed.count(file)) collectTexts(json, file, missing, t);
  for (const std::string& m : missing) ADD_FAILURE() << "not in the language tables: " << m;

  // Texts the game's code puts on labels.
  for (const char* text : {"НЕДОСТАТОЧНО СРЕДСТВ !", "ПОДКЛЮЧИТЕСЬ К ИНТЕРНЕТУ !", "РЕКЛАМА ГРУЗИТСЯ !", "СИСТЕМНАЯ ОШИБКА !",
                           "АВТОМОБИЛИ ЗАКОНЧИЛИСЬ В ЭТОМ КЕЙСЕ !", "CHOOSE A MAP FIRST !", "THE MAP COULD NOT BE LOADED !",
                           "Car is already owned!", "Not Enough Coins", "UPGRADED", "FITTED", "NOT FITTED", "LEVEL 3/5", "ON",
                           "OFF", "on", "off", "Win!", "Lose!", "Get Ready!", "GO!", "Overtaking!", "Falling Behind!", "WRECKED",
                           "TIME UP", "BOMB ARMED", "DAMAGE 40", "СПОРТ", "КОМФОРТ", "ДРИФТ", "Kick Player Bob?", "Press Enter to continue"})
    EXPECT_NE(t.find(text), nullptr) << "not in the language tables: " << text;
  // Every race mode's HUD line through a drive: standing, fast, then slow.
  for (int m = 0; m < platform::kRaceModeCount; ++m) {
    auto mode = platform::makeRaceMode(static_cast<platform::RaceMode>(m), platform::RaceRules{});
    for (float speed : {0.f, 200.f, 5.f}) {
      mode->step({0.5, speed, 100});
      const std::string line = mode->hudLine();
      if (!line.empty()) {
        EXPECT_NE(t.find(line), nullptr) << platform::toString(static_cast<platform::RaceMode>(m)) << ": " << line;
      }
    }
  }
  // The lobby's connection states and the reasons a connection ended.
  for (int s = 0; s <= static_cast<int>(platform::ClientState::Disconnecting); ++s)
    EXPECT_NE(t.find(platform::toString(static_cast<platform::ClientState>(s))), nullptr) << "connection state " << s;
  for (int c = 0; c <= static_cast<int>(platform::DisconnectCause::VersionMismatch); ++c) {
    const std::string reason = game::KX_TandemLobbyManager::disconnectReason(static_cast<platform::DisconnectCause>(c));
    if (!reason.empty()) {
      EXPECT_NE(t.find(reason), nullptr) << "not in the language tables: " << reason;
    }
  }
  // The car types the case reveal shows.
  std::function<void(const platform::Json&)> types = [&](const platform::Json& j) {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        if (key.ends_with("CarsType")) {
          for (const platform::Json& type : value) EXPECT_NE(t.find(type.get<std::string>()), nullptr) << "car type " << type;
        }
        types(value);
      }
    } else if (j.is_array()) {
      for (const auto& value : j) types(value);
    }
  };
  types(platform::readJsonFile(std::string(KX_CONTENT_DIR) + "/garage/cases.json"));
}

}  // namespace
