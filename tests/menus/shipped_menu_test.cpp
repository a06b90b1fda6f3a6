// The shipped menu screen and garage: every control of the settings menu and
// of the menu screen is wired, the language tables are complete in all five
// languages, and the language and theme buttons do what they say.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/boot.h"
#include "menus/LanguageChanger.h"
#include "menus/ThemedUI.h"
#include "menus/UIMenuManager.h"
#include "menus/UISettingsManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/content.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"

namespace {

// Each test gets a world of its own, booted from the real content directory and driven by a manual
// clock, so nothing carries over between tests. The clock is declared before the world because
// members are built in declaration order and the world is constructed from it. The constructor
// uses EXPECT rather than ASSERT, since a fatal assertion returns and cannot be used in a
// constructor. The one frame run at the end lets the scene settle before a test reads it.
struct Shipped {
  platform::ManualClock clock;
  platform::World world{clock};
  explicit Shipped(const std::string& scene) {
    EXPECT_TRUE(game::boot(world, KX_CONTENT_DIR));
    EXPECT_TRUE(world.scenes().loadNow(scene));
    world.runFrames(1);
  }
  // Finds the object by its path, taps it as a pointer would and runs one frame so the effect can
  // land. A missing object ends only this helper, because ASSERT returns from the function it
  // stands in, and the calling test goes on.
  void tapOn(const std::string& path) {
    platform::GameObject* o = world.find(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_GT(platform::tap(*o), 0) << path;
    world.runFrames(1);
  }
};

TEST(ShippedMenu, EverySettingAndMenuFieldIsWired) {
  Shipped s("Menu");
  auto* settings = s.world.findObjectOfType<game::UISettingsManager>();
  ASSERT_NE(settings, nullptr);
  // The list is kept by hand, so a new settings field is checked only once it is added here. A
  // failure prints the position counted from zero: 0 is mobileSFXtext and 21 is musicSlider.
  const platform::Ref<platform::GameObject>* fields[] = {
      &settings->mobileSFXtext, &settings->mobileMusictext, &settings->mobileShadowofftextLINE, &settings->mobileShadowlowtextLINE,
      &settings->mobileShadowhightextLINE, &settings->fullscreentext, &settings->ambientocclusiontext, &settings->shadowofftextLINE,
      &settings->shadowlowtextLINE, &settings->shadowhightextLINE, &settings->vsynctext, &settings->motionblurtext,
      &settings->texturelowtextLINE, &settings->texturemedtextLINE, &settings->texturehightextLINE, &settings->cameraeffectstext,
      &settings->showhudtext, &settings->tooltipstext, &settings->difficultynormaltextLINE, &settings->difficultyhardcoretextLINE,
      &settings->invertmousetext, &settings->musicSlider, &settings->sensitivityXSlider, &settings->sensitivityYSlider,
      &settings->mouseSmoothSlider};
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_TRUE(*fields[i]) << "settings field " << i;

  auto* menu = s.world.findObjectOfType<game::UIMenuManager>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->CameraObject);
  // Counted from zero in the same way for failures: 6 is loadingMenu and 7 is PanelControls.
  const platform::Ref<platform::GameObject>* objects[] = {
      &menu->mainMenu, &menu->firstMenu, &menu->playMenu, &menu->exitMenu, &menu->extrasMenu, &menu->mainCanvas, &menu->loadingMenu,
      &menu->PanelControls, &menu->PanelVideo, &menu->PanelGame, &menu->PanelKeyBindings, &menu->PanelMovement, &menu->PanelCombat,
      &menu->PanelGeneral, &menu->lineGame, &menu->lineVideo, &menu->lineControls, &menu->lineKeyBindings, &menu->lineMovement,
      &menu->lineCombat, &menu->lineGeneral};
  for (size_t i = 0; i < std::size(objects); ++i) EXPECT_TRUE(*objects[i]) << "menu field " << i;
  EXPECT_TRUE(menu->themeController && menu->loadingBar && menu->loadPromptText);
  EXPECT_TRUE(menu->hoverSound && menu->sliderSound && menu->swooshSound);
}

// Every operation of the menu is a control's: the scene's calls on the menu
// manager name them all. The screen is laid out for a phone: the main column
// goes while the map choice or the quit question is up, so the variants that
// keep it (PlayCampaign, AreYouSure) are the ones left out.
TEST(ShippedMenu, EveryMenuOperationIsBoundToAControl) {
  Shipped s("Menu");
  std::set<std::string> bound;
  std::function<void(const platform::Json&)> walk = [&](const platform::Json& j) {
    if (j.is_object()) {
      if (j.value("component", "") == "UIMenuManager" && j.contains("op")) bound.insert(j["op"].get<std::string>());
      for (const auto& [key, value] : j.items()) walk(value);
    } else if (j.is_array()) {
      for (const auto& value : j) walk(value);
    }
  };
  walk(platform::readJsonFile(s.world.scenes().fileOf("Menu")));
  const platform::TypeInfo* type = s.world.registry().find("UIMenuManager");
  ASSERT_NE(type, nullptr);
  for (const platform::OpInfo& op : type->ops) {
    const bool desktopVariant = op.name == "PlayCampaign" || op.name == "AreYouSure";
    EXPECT_EQ(bound.count(op.name), desktopVariant ? 0u : 1u) << op.name;
  }
}

// After VIEW the camera goes to the yard with the settings out of the way,
// and MENU brings both back.
TEST(ShippedMenu, ViewAndMenuMoveTheCameraThereAndBack) {
  Shipped s("Menu");
  auto* menu = s.world.findObjectOfType<game::UIMenuManager>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->CameraObject);
  s.tapOn("Canvas/Main/View");
  EXPECT_EQ(menu->CameraObject->GetFloat("Animate"), 1);
  EXPECT_FALSE(s.world.find("Canvas/First", true)->activeSelf());
  EXPECT_FALSE(s.world.find("Canvas/Main/View", true)->activeSelf());
  s.tapOn("Canvas/Main/ViewBack");
  EXPECT_EQ(menu->CameraObject->GetFloat("Animate"), 0);
  EXPECT_TRUE(s.world.find("Canvas/First", true)->activeSelf());
  EXPECT_TRUE(s.world.find("Canvas/First/PanelGame", true)->activeSelf());
  EXPECT_TRUE(s.world.find("Canvas/Main/View", true)->activeSelf());
  EXPECT_FALSE(s.world.find("Canvas/Main/ViewBack", true)->activeSelf());
}

TEST(ShippedMenu, LanguageTablesAreCompleteAndTranslated) {
  for (const char* scene : {"Menu", "MainMenu"}) {
    Shipped s(scene);
    auto* lang = s.world.findObjectOfType<game::LanguageChanger>();
    ASSERT_NE(lang, nullptr) << scene;
    ASSERT_FALSE(lang->Texts.empty());
    const std::vector<std::string>* tables[] = {&lang->RU, &lang->EN, &lang->POR, &lang->SP, &lang->IND};
    // The sizes are asserted before the loop below, which indexes every table by the position in
    // Texts. A shorter table would be read past its end there.
    for (const auto* table : tables) ASSERT_EQ(table->size(), lang->Texts.size()) << scene;
    for (size_t k = 0; k < lang->Texts.size(); ++k) {
      EXPECT_TRUE(lang->Texts[k]) << scene << " text " << k;
      for (const auto* table : tables) EXPECT_FALSE((*table)[k].empty()) << scene << " text " << k;
      // Every entry is translated: the Russian never stands in for the English.
      EXPECT_NE(lang->RU[k], lang->EN[k]) << scene << ": " << lang->EN[k];
    }
  }
}

TEST(ShippedMenu, LanguageButtonsSwitchTheTextsAndThemeButtonsTheColours) {
  Shipped s("Menu");
  s.tapOn("Canvas/Main/Extras");
  const char* codes[] = {"RU", "EN", "POR", "SP", "IND"};
  auto* lang = s.world.findObjectOfType<game::LanguageChanger>();
  ASSERT_NE(lang, nullptr);
  const std::vector<std::string>* tables[] = {&lang->RU, &lang->EN, &lang->POR, &lang->SP, &lang->IND};
  for (int x : {3, 1, 4, 2, 0}) {
    s.tapOn(std::string("Canvas/Extras/Language") + codes[x]);
    EXPECT_EQ(s.world.store().GetInt(game::kLanguage, -1), x);
    for (size_t k = 0; k < lang->Texts.size(); ++k) EXPECT_EQ(lang->Texts[k]->text, (*tables[x])[k]) << codes[x];
    for (int m = 0; m < 5; ++m)
      EXPECT_EQ(s.world.find(std::string("Canvas/Extras/Language") + codes[m] + "/Chosen", true)->activeSelf(), m == x)
          << "the mark is beside " << codes[x] << " only";
  }

  auto* theme = s.world.findObjectOfType<game::ThemedUIData>();
  ASSERT_NE(theme, nullptr);
  const platform::Vec4 graphics[] = {theme->custom1.graphic1, theme->custom2.graphic2, theme->custom3.graphic3};
  auto* playButton = s.world.find("Canvas/Main/Play")->getComponent<platform::Image>();
  for (int i : {2, 1, 0}) {
    s.tapOn("Canvas/Extras/Theme" + std::to_string(i + 1));
    s.world.runFrames(1);
    EXPECT_EQ(playButton->color, graphics[i]) << "theme " << i + 1;
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(s.world.find("Canvas/Extras/Theme" + std::to_string(m + 1) + "/Chosen", true)->activeSelf(), m == i)
          << "the mark is on theme " << i + 1 << " only";
  }
}

// The map panel marks the race mode and online or offline the player chose,
// from the first frame the panel shows and right after each tap.
TEST(ShippedMenu, TheChosenModeAndOnlineOrOfflineAreMarked) {
  Shipped s("MainMenu");
  s.tapOn("Canvas/CarSelection/Drive");
  auto marked = [&](const std::vector<std::string>& buttons) {
    std::string on;
    for (const std::string& b : buttons)
      if (s.world.find("Canvas/Maps/" + b + "/Chosen", true)->activeSelf()) on += (on.empty() ? "" : " ") + b;
    return on;
  };
  const std::vector<std::string> modes = {"Modes/OneWay", "Modes/TwoWay", "Modes/TimeAttack", "Modes/Bomb"};
  const std::vector<std::string> where = {"Offline", "Online"};
  EXPECT_EQ(marked(modes), "Modes/OneWay");
  EXPECT_EQ(marked(where), "Offline");
  for (const std::string mode : {"Modes/Bomb", "Modes/TwoWay"}) {
    s.tapOn("Canvas/Maps/" + mode);
    EXPECT_EQ(marked(modes), mode);
  }
  // ONLINE goes on to the online menu; whatever stores the choice moves the mark.
  s.world.store().SetInt(game::kMultiplayer, 1);
  s.world.runFrames(1);
  EXPECT_EQ(marked(where), "Online");
}

}  // namespace
