// Loading pictures, the loading-screen service, the frame-rate holder and
// the language switch.

#include <gtest/gtest.h>

#include <string>

#include "menus/LanguageChanger.h"
#include "menus/LoadingScreenSceneLoader.h"
#include "menus/SceneLoading.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/render/render_settings.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/keys.h"
#include "support/test_world.h"

namespace {

// Registers a "Map" scene whose builder does nothing but count, so mapLoads tells how often the
// map was really entered. The callback captures this, so a Loader has to stay where it was
// constructed.
struct Loader : testing_support::TestWorld {
  int mapLoads = 0;
  Loader() {
    world.scenes().registerScene("Map", [this](platform::Scene&) { ++mapLoads; });
  }
};

TEST(LoadingPicture, ShowsForItsFixedGameTimeThenSwitches) {
  Loader t;
  // The picture starts inactive, so seeing it active later proves that StartingLoading showed it.
  ASSERT_TRUE(t.loadSceneText("Garage", R"({"objects": [{"name": "Picture", "active": false},
    {"name": "Loader", "components": [{"type": "LoadingScreenSceneLoader", "Loading": "Picture", "SecsToLoadScene": 3}]}]})"));
  t.frames(1);
  auto* loader = t.world.find("Loader")->getComponent<game::LoadingScreenSceneLoader>();
  loader->SelectScene("Map");
  loader->StartingLoading();
  EXPECT_TRUE(t.world.find("Picture")->activeSelf());
  // The two waits straddle the 3 seconds set in the scene: 2.9 s must still show the garage and
  // 3.1 s must have switched. The tenth of a second on either side keeps frame rounding from
  // deciding the result.
  t.seconds(2.9);
  EXPECT_EQ(t.mapLoads, 0);
  EXPECT_EQ(t.world.scenes().activeSceneName(), "Garage");
  t.seconds(0.2);
  EXPECT_EQ(t.mapLoads, 1);
  EXPECT_EQ(t.world.scenes().activeSceneName(), "Map");
}

TEST(LoadingScreenExample, LoadsAtCreationOrOnceBySpace) {
  struct Case {
    bool loadOnStart;
    int spacePresses;
    int expectedLoads;
    bool warned;  // the scene has no loading screen of its own
  };
  // A new world per case keeps the load count and the log of one case out of the next. The third
  // case presses twice but expects one load.
  for (const Case& c : {Case{true, 0, 1, true}, Case{false, 0, 0, false}, Case{false, 2, 1, true}}) {
    Loader t;
    ASSERT_TRUE(t.loadSceneText("Start", R"({"objects": [{"name": "E", "components": [
      {"type": "LoadingScreenExample", "SceneName": "Map", "loadOnStart": )" + std::string(c.loadOnStart ? "true" : "false") + "}]}]}"));
    auto& input = t.world.service<platform::Input>();
    for (int i = 0; i < c.spacePresses; ++i) {
      // Once the first press has switched scenes, the remaining presses are skipped.
      if (t.world.scenes().activeSceneName() != "Start") break;
      input.pressKey(platform::Key::Space);
      t.frames(1);
      input.releaseKey(platform::Key::Space);
      t.frames(1);
    }
    t.frames(2);
    EXPECT_EQ(t.mapLoads, c.expectedLoads) << c.loadOnStart << " " << c.spacePresses;
    // The warning is expected exactly in the cases that load, because this scene has no
    // LoadingScreenSceneLoader to show a picture.
    EXPECT_EQ(t.log().contains("No loading screen"), c.warned);
  }
}

TEST(LoadingScreenExample, GoesThroughTheScenesLoadingPicture) {
  Loader t;
  ASSERT_TRUE(t.loadSceneText("Start", R"({"objects": [{"name": "Picture", "active": false},
    {"name": "Loader", "components": [{"type": "LoadingScreenSceneLoader", "Loading": "Picture", "SecsToLoadScene": 1}]},
    {"name": "E", "components": [{"type": "LoadingScreenExample", "SceneName": "Map"}]}]})"));
  t.frames(1);
  auto& input = t.world.service<platform::Input>();
  input.pressKey(platform::Key::Space);
  t.frames(1);
  // The picture must appear in the same frame as the key press while the map still waits for the
  // loader's one second. The absence of the warning at the end shows that the load went through
  // the scene's loader and not straight to the map.
  EXPECT_TRUE(t.world.find("Picture")->activeSelf());
  EXPECT_EQ(t.mapLoads, 0);
  t.seconds(1.1);
  EXPECT_EQ(t.mapLoads, 1);
  EXPECT_FALSE(t.log().contains("No loading screen"));
}

TEST(QUALITY, HoldsTheTargetFrameRateEveryFrameAndTurnsVerticalSyncOff) {
  testing_support::TestWorld t;
  auto& q = t.world.service<platform::QualitySettings>();
  // Starts from 1 so that the 0 below can only come from the component. Both settings are checked
  // before a frame is run, so they must be applied while the scene loads.
  q.vSyncCount = 1;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Q", "components": [{"type": "QUALITY"}]}]})"));
  EXPECT_EQ(q.vSyncCount, 0);
  EXPECT_EQ(q.targetFrameRate, 90);
  for (int frame = 0; frame < 5; ++frame) {
    q.targetFrameRate = 60;  // someone else's change between frames
    t.frames(1);
    EXPECT_EQ(q.targetFrameRate, 90) << frame;
  }
  // Turned on again later by the settings menu, vertical sync stays on.
  q.vSyncCount = 1;
  // The frame rate is written again in each frame, but the sync count must not be, or these three
  // frames would put it back to 0.
  t.frames(3);
  EXPECT_EQ(q.vSyncCount, 1);
}

// shortTable is pasted into the scene as raw JSON in place of the "IND" array, so it must itself
// be a valid array; empty means the full two-entry table. The texts start as "scene A" and "scene
// B", which are in none of the tables, so an untouched text can be told from a filled one.
std::string languageScene(const std::string& shortTable = "") {
  return R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": "scene A"}]},
    {"name": "B", "components": [{"type": "Text", "text": "scene B"}]},
    {"name": "Lang", "components": [{"type": "LanguageChanger", "Texts": ["A", "B"],
      "RU": ["ГАРАЖ", "НАСТРОЙКИ"], "EN": ["GARAGE", "SETTINGS"], "POR": ["GARAGEM", "CONFIGURAÇÕES"],
      "SP": ["GARAJE", "AJUSTES"], "IND": )" + (shortTable.empty() ? R"(["GARASI", "PENGATURAN"])" : shortTable) + "}]}]}";
}

struct Languages : testing_support::TestWorld {
  game::LanguageChanger& open(const std::string& shortTable = "") {
    EXPECT_TRUE(loadSceneText("S", languageScene(shortTable)));
    frames(1);
    return *world.find("Lang")->getComponent<game::LanguageChanger>();
  }
  std::pair<std::string, std::string> texts() {
    return {world.find("A")->getComponent<platform::Text>()->text, world.find("B")->getComponent<platform::Text>()->text};
  }
};

TEST(LanguageChanger, AFreshProfileStartsInRussianAndStoresIt) {
  Languages t;
  t.open();
  EXPECT_EQ(t.texts(), std::make_pair(std::string("ГАРАЖ"), std::string("НАСТРОЙКИ")));
  // The default of -1 separates a stored 0 from a key that was not written at all.
  EXPECT_EQ(t.store().GetInt(game::kLanguage, -1), 0);
}

TEST(LanguageChanger, EachLanguageFillsEveryTextAndComesBackNextStart) {
  // The position in this array is the language number: 0 is RU, 1 EN, 2 POR, 3 SP and 4 IND.
  // ChangeLanguage(3), for example, must give "GARAJE" and "AJUSTES".
  const std::pair<std::string, std::string> expected[] = {
      {"ГАРАЖ", "НАСТРОЙКИ"}, {"GARAGE", "SETTINGS"}, {"GARAGEM", "CONFIGURAÇÕES"}, {"GARAJE", "AJUSTES"}, {"GARASI", "PENGATURAN"}};
  for (int x = 0; x < 5; ++x) {
    Languages t;
    t.open().ChangeLanguage(x);
    EXPECT_EQ(t.texts(), expected[x]) << x;
    EXPECT_EQ(t.store().GetInt(game::kLanguage, -1), x);
    // The next start, same profile.
    ASSERT_TRUE(t.loadSceneText("S2", languageScene()));
    t.frames(1);
    EXPECT_EQ(t.texts(), expected[x]) << x;
  }
}

TEST(LanguageChanger, ANumberOutsideTheTablesIsStoredButChangesNoText) {
  Languages t;
  // Moves to English first, so that texts left alone by the 9 differ from a fall back to the
  // Russian start.
  t.open().ChangeLanguage(1);
  t.world.find("Lang")->getComponent<game::LanguageChanger>()->ChangeLanguage(9);
  EXPECT_EQ(t.texts(), std::make_pair(std::string("GARAGE"), std::string("SETTINGS")));
  EXPECT_EQ(t.store().GetInt(game::kLanguage, -1), 9);
}

TEST(LanguageChanger, AStoredNineStartsInRussianWithOneLogLine) {
  Languages t;
  t.store().SetInt(game::kLanguage, 9);
  t.open();
  EXPECT_EQ(t.texts().first, "ГАРАЖ");
  int lines = 0;
  // Each comparison adds 1 or 0, so a message repeated by a later step would make the count 2 and
  // fail.
  for (const auto& l : t.log().lines()) lines += l.text.find("Stored Language 9") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(LanguageChanger, AShortTableFillsWhatItHasAndSaysSo) {
  Languages t;
  // Number 4 selects the one-entry table. A gets its single word, while B keeps the Russian one
  // written at start, and the number is stored all the same.
  t.open(R"(["GARASI"])").ChangeLanguage(4);
  EXPECT_EQ(t.texts(), std::make_pair(std::string("GARASI"), std::string("НАСТРОЙКИ")));
  EXPECT_TRUE(t.log().contains("language 4 has 1 texts for 2"));
  EXPECT_EQ(t.store().GetInt(game::kLanguage, -1), 4);
}

}  // namespace
