// The menu screen: sub-menus, settings panels with their underlines, the
// camera's two positions, sounds, the theme choice recolouring every themed
// element on the next frame, quitting, and the background load with its
// progress bar and continue prompt.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menus/ThemedUI.h"
#include "menus/UIMenuManager.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

namespace {

using game::UIMenuManager;

// menuScene makes one object per name and activeMenus looks the same names up, so the two cannot
// drift apart. "Extras" is the one name a scene can be built without.
const std::vector<std::string> kMenus = {"Main", "First", "Play", "Exit", "Extras"};
// Each name stands for two objects, a panel and its underline: "Video" gives PanelVideo and
// lineVideo. menuScene also writes those strings as the manager's field names, so a name here has
// to spell an existing pair of fields.
const std::vector<std::string> kPanels = {"Controls", "Video", "Game", "KeyBindings", "Movement", "Combat", "General"};

// Joins JSON fragments into one scene text. Without extras both the Extras object and the
// manager's reference to it are left out, so the field stays unset instead of pointing at a
// missing object.
std::string menuScene(bool withExtras, bool waitForInput = true) {
  std::string objects;
  // The comma goes before every object except the first, because JSON allows neither a leading nor
  // a trailing one.
  auto add = [&objects](const std::string& json) { objects += (objects.empty() ? "" : ",") + json; };
  for (const auto& m : kMenus)
    if (m != "Extras" || withExtras) add(R"({"name": ")" + m + R"("})");
  for (const auto& p : kPanels) add(R"({"name": "Panel)" + p + R"("}, {"name": "line)" + p + R"("})");
  // Graphic colours are written from 0 to 1 and text colours from 0 to 255, alpha included. The
  // theme test depends on both scales. The themes count from 0, so index 1 is custom2.
  add(R"({"name": "Theme", "components": [{"type": "ThemedUIData",
      "custom1": {"graphic1": [0.1, 0.2, 0.3, 1], "text1": [10, 20, 30, 255]},
      "custom2": {"graphic2": [0.9, 0.5, 0.1, 1], "text2": [255, 128, 0, 255]},
      "custom3": {"graphic3": [0, 1, 0, 0.5], "text3": [0, 0, 255, 128]}}]})");
  // One element with only the image flag, one with only the text flag and one with both, so each
  // flag is seen working alone and together.
  add(R"({"name": "Canvas", "children": [
      {"name": "Button", "components": [{"type": "Image"}, {"type": "ThemedUIElement", "themeController": "Theme", "hasImage": true}]},
      {"name": "Label", "components": [{"type": "Text"}, {"type": "ThemedUIElement", "themeController": "Theme", "isText": true}]},
      {"name": "Both", "components": [{"type": "Image"}, {"type": "Text"},
        {"type": "ThemedUIElement", "themeController": "Theme", "hasImage": true, "isText": true}]}]})");
  // Starts inactive, so a test can tell that LoadScene switched it on. Its children have to be
  // looked up with inactive objects included.
  add(R"({"name": "Loading", "active": false, "children": [
      {"name": "Bar", "components": [{"type": "Slider"}]}, {"name": "Prompt", "components": [{"type": "Text"}]}]})");
  add(R"({"name": "Sounds", "children": [{"name": "Hover", "components": [{"type": "AudioSource", "clip": "hover"}]},
      {"name": "Slider", "components": [{"type": "AudioSource", "clip": "slide"}]},
      {"name": "Swoosh", "components": [{"type": "AudioSource", "clip": "swoosh"}]}]})");
  // Every pair ends in a comma, which is valid only because "theme" follows it in the component
  // below. Moving these references to the end would break the JSON.
  std::string refs;
  for (const auto& p : kPanels) refs += R"("Panel)" + p + R"(": "Panel)" + p + R"(", "line)" + p + R"(": "line)" + p + R"(", )";
  // The Animator sits on the same object as the manager. The optional extras entry carries its own
  // comma, so dropping it leaves no gap.
  add(R"({"name": "MenuCamera", "components": [{"type": "Animator"}, {"type": "UIMenuManager",
      "mainMenu": "Main", "firstMenu": "First", "playMenu": "Play", "exitMenu": "Exit",)" +
      std::string(withExtras ? R"("extrasMenu": "Extras",)" : "") + refs + R"(
      "theme": 1, "themeController": "Theme", "mainCanvas": "Canvas", "waitForInput": )" + (waitForInput ? "true" : "false") + R"(,
      "loadingMenu": "Loading", "loadingBar": "Loading/Bar", "loadPromptText": "Loading/Prompt", "userPromptKey": "return",
      "hoverSound": "Sounds/Hover", "sliderSound": "Sounds/Slider", "swooshSound": "Sounds/Swoosh"}]})");
  return R"({"objects": [)" + objects + "]}";
}

// Tests create this as a local instead of using it as a fixture class, so one test can start a
// fresh world on each turn of a loop.
struct MenuScreen : testing_support::TestWorld {
  // Runs one frame before handing the manager out, so tests begin from a started menu. The
  // reference points into this object's world and must not outlive it.
  UIMenuManager& open(bool withExtras = true, bool waitForInput = true) {
    EXPECT_TRUE(loadSceneText("Menu", menuScene(withExtras, waitForInput)));
    frames(1);
    return *world.find("MenuCamera")->getComponent<UIMenuManager>();
  }
  // The names of the active objects among `names` (with a prefix).
  std::set<std::string> active(const std::vector<std::string>& names, const std::string& prefix = "") {
    std::set<std::string> out;
    // The lookup includes inactive objects, and a name with no object counts as not active. That
    // lets a scene without extras be checked with the same list.
    for (const auto& n : names)
      if (auto* o = world.find(prefix + n, true); o && o->activeSelf()) out.insert(prefix + n);
    return out;
  }
  std::set<std::string> activeMenus() { return active(kMenus); }
  // Panels and underlines go into one set, so a single comparison catches a panel without its line
  // as well as a line without its panel.
  std::set<std::string> activePanels() {
    std::set<std::string> a = active(kPanels, "Panel"), b = active(kPanels, "line");
    a.insert(b.begin(), b.end());
    return a;
  }
};

// The cases build on each other: one menu runs through the whole table, so reordering rows changes
// what they should expect. PlayCampaignMobile, for example, switches Main off, and the ReturnMenu
// row after it brings Main back.
TEST(MenuScreen, SubMenusFollowEachOperation) {
  struct Case {
    const char* name;
    void (UIMenuManager::*op)();
    std::set<std::string> activeAfter;
  };
  // From the start state (first and main menus on), each operation in turn.
  const Case cases[] = {
      {"start", nullptr, {"First", "Main"}},
      {"PlayCampaign", &UIMenuManager::PlayCampaign, {"First", "Main", "Play"}},
      {"AreYouSure", &UIMenuManager::AreYouSure, {"First", "Main", "Exit"}},
      {"ExtrasMenu", &UIMenuManager::ExtrasMenu, {"First", "Main", "Extras"}},
      {"PlayCampaignMobile", &UIMenuManager::PlayCampaignMobile, {"First", "Play"}},
      {"ReturnMenu", &UIMenuManager::ReturnMenu, {"First", "Main"}},
      {"AreYouSureMobile", &UIMenuManager::AreYouSureMobile, {"First", "Exit"}},
      {"ReturnMenu", &UIMenuManager::ReturnMenu, {"First", "Main"}},
      {"Position2", &UIMenuManager::Position2, {"First", "Main"}},
  };
  // The second pass still calls ExtrasMenu, now with no extras menu set. It must do no harm and
  // still close the exit menu opened by the row before, leaving First and Main.
  for (bool withExtras : {true, false}) {
    MenuScreen m;
    UIMenuManager& menu = m.open(withExtras);
    for (const Case& c : cases) {
      // The "start" row has no operation and checks the state open() left.
      if (c.op) (menu.*c.op)();
      std::set<std::string> expected = c.activeAfter;
      if (!withExtras) expected.erase("Extras");
      EXPECT_EQ(m.activeMenus(), expected) << c.name << (withExtras ? "" : " without extras");
    }
  }
}

TEST(MenuScreen, PanelsShowThemselvesWithTheirUnderlinesOnly) {
  struct Case {
    void (UIMenuManager::*op)();
    std::set<std::string> shown;
  };
  // The movement, combat and general panels sit inside the key bindings, so their parent panel
  // stays on while its underline goes off. KeyBindingsPanel itself lights its own underline and
  // opens on Movement.
  const Case cases[] = {
      {&UIMenuManager::GamePanel, {"PanelGame", "lineGame"}},
      {&UIMenuManager::VideoPanel, {"PanelVideo", "lineVideo"}},
      {&UIMenuManager::ControlsPanel, {"PanelControls", "lineControls"}},
      {&UIMenuManager::MovementPanel, {"PanelKeyBindings", "PanelMovement", "lineMovement"}},
      {&UIMenuManager::CombatPanel, {"PanelKeyBindings", "PanelCombat", "lineCombat"}},
      {&UIMenuManager::GeneralPanel, {"PanelKeyBindings", "PanelGeneral", "lineGeneral"}},
      {&UIMenuManager::KeyBindingsPanel, {"PanelKeyBindings", "PanelMovement", "lineMovement", "lineKeyBindings"}},
      {&UIMenuManager::DisablePanels, {}},
  };
  MenuScreen m;
  UIMenuManager& menu = m.open();
  // Every case starts from everything on, so a panel left on shows.
  for (const Case& c : cases) {
    // Looked up with inactive objects included, since the case before has switched most of them
    // off. The comma operator keeps both calls in the loop's single statement.
    for (const auto& p : kPanels) m.world.find("Panel" + p, true)->SetActive(true), m.world.find("line" + p, true)->SetActive(true);
    (menu.*c.op)();
    EXPECT_EQ(m.activePanels(), c.shown);
  }
}

TEST(MenuScreen, CameraPositionsSetTheAnimatorAndSoundsPlayTheirSource) {
  MenuScreen m;
  UIMenuManager& menu = m.open();
  auto& animator = *m.world.find("MenuCamera")->getComponent<platform::Animator>();
  // Opens the play menu first, so that Position2 has something to close.
  menu.PlayCampaign();
  menu.Position2();
  EXPECT_EQ(animator.GetFloat("Animate"), 1);
  EXPECT_FALSE(m.world.find("Play", true)->activeSelf());
  menu.Position1();
  EXPECT_EQ(animator.GetFloat("Animate"), 0);

  // PlaySFXHover belongs to the slider's source, not to the hover one.
  const std::pair<void (UIMenuManager::*)(), const char*> sounds[] = {
      {&UIMenuManager::PlayHover, "Sounds/Hover"}, {&UIMenuManager::PlaySFXHover, "Sounds/Slider"}, {&UIMenuManager::PlaySwoosh, "Sounds/Swoosh"}};
  for (const auto& [op, path] : sounds) {
    (menu.*op)();
    EXPECT_TRUE(m.world.find(path)->getComponent<platform::AudioSource>()->isPlaying()) << path;
  }
  // Quitting only raises a request on the application service, so the test can go on and read it.
  menu.QuitGame();
  EXPECT_TRUE(m.world.service<platform::Application>().quitRequested());
}

// Choosing and applying are separate steps: ChooseTheme leaves themeIndex alone, SetThemeColors
// moves it, and the elements take the colours up on the frame after.
TEST(MenuScreen, AThemeChangeRecoloursEveryThemedElementOnTheNextFrame) {
  MenuScreen m;
  UIMenuManager& menu = m.open();  // the scene chose custom2
  EXPECT_EQ(menu.themeIndex, 1);
  auto* image = m.world.find("Canvas/Button")->getComponent<platform::Image>();
  auto* label = m.world.find("Canvas/Label")->getComponent<platform::Text>();
  auto* both = m.world.find("Canvas/Both");
  m.frames(1);
  EXPECT_EQ(image->color, platform::Vec4(0.9f, 0.5f, 0.1f, 1));
  EXPECT_FLOAT_EQ(label->color.x, 1.0f);
  // The green of text2 is 128 out of 255, about 0.50196, which also lies within 0.001 of 0.502.
  EXPECT_NEAR(label->color.y, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(label->color.y, 0.502f, 1e-3);
  EXPECT_FLOAT_EQ(label->color.z, 0.0f);
  EXPECT_FLOAT_EQ(label->color.w, 1.0f);

  menu.ChooseTheme(2);
  EXPECT_EQ(menu.themeIndex, 1);  // chosen, not yet applied
  menu.SetThemeColors();
  EXPECT_EQ(menu.themeIndex, 2);
  m.frames(1);
  EXPECT_EQ(image->color, platform::Vec4(0, 1, 0, 0.5f));
  EXPECT_EQ(both->getComponent<platform::Image>()->color, platform::Vec4(0, 1, 0, 0.5f));
  // The text's alpha comes from 128 out of 255, while the image's 0.5 above is used as written.
  EXPECT_EQ(both->getComponent<platform::Text>()->color, platform::Vec4(0, 0, 1, 128 / 255.0f));
  // An element with no image flag leaves its image alone.
  EXPECT_EQ(label->gameObject().getComponent<platform::Image>(), nullptr);

  // Only indexes 0 to 2 have a theme. A refused choice is logged and leaves both the applied index
  // and the colours on screen as they were.
  menu.ChooseTheme(7);
  menu.SetThemeColors();
  EXPECT_TRUE(m.log().contains("Invalid theme selected."));
  EXPECT_EQ(menu.themeIndex, 2);
  m.frames(1);
  EXPECT_EQ(image->color, platform::Vec4(0, 1, 0, 0.5f));
}

// Map is registered in code, and its callback sets reachedMap, which tells entering the map from
// merely having loaded it. The callback keeps a pointer to this object, so it must not be copied
// or moved.
struct LoadingMenu : MenuScreen {
  bool reachedMap = false;
  LoadingMenu() {
    world.scenes().registerScene("Map", [this](platform::Scene&) { reachedMap = true; });
  }
  std::string prompt() { return world.find("Loading/Prompt", true)->getComponent<platform::Text>()->text; }
  float bar() { return world.find("Loading/Bar", true)->getComponent<platform::Slider>()->value(); }
};

TEST(MenuScreen, ABackgroundLoadWaitsForThePromptKey) {
  LoadingMenu m;
  UIMenuManager& menu = m.open();
  menu.LoadScene("Map");
  m.frames(1);
  EXPECT_FALSE(m.world.find("Canvas", true)->activeSelf());
  EXPECT_TRUE(m.world.find("Loading", true)->activeSelf());
  // Enough frames for the load to reach its waiting point: the bar is full and the prompt is up,
  // yet the map has not been entered.
  m.frames(30);
  EXPECT_FALSE(m.reachedMap);
  EXPECT_EQ(m.prompt(), "Press RETURN to continue");
  EXPECT_EQ(m.bar(), 1);
  // Another key does not continue.
  auto& input = m.world.service<platform::Input>();
  // Released again before Return goes down, so only Return can be what continues.
  input.pressKey(platform::Key::Space);
  m.frames(2);
  input.releaseKey(platform::Key::Space);
  EXPECT_FALSE(m.reachedMap);
  input.pressKey(platform::Key::Return);
  m.frames(2);
  EXPECT_TRUE(m.reachedMap);
  EXPECT_EQ(m.world.scenes().activeSceneName(), "Map");
}

TEST(MenuScreen, ATapContinuesAsThePromptKeyDoes) {
  LoadingMenu m;
  UIMenuManager& menu = m.open();
  menu.LoadScene("Map");
  m.frames(30);
  EXPECT_EQ(m.prompt(), "Press RETURN to continue");
  EXPECT_FALSE(m.reachedMap);
  auto& input = m.world.service<platform::Input>();
  input.beginTouch(0, {640, 360});
  m.frames(2);
  EXPECT_TRUE(m.reachedMap);
}

// A prompt key the game does not know is said once, and any key or a tap
// continues instead of nothing ever doing so.
TEST(MenuScreen, AnUnknownPromptKeyIsLoggedAndAnyKeyOrTapContinues) {
  for (bool byTap : {false, true}) {
    SCOPED_TRACE(byTap);
    LoadingMenu m;
    UIMenuManager& menu = m.open();
    // Changed after the menu has started but before the load, so the key name has to be read at
    // LoadScene or later.
    menu.userPromptKey = "enterr";
    menu.LoadScene("Map");
    m.frames(30);
    EXPECT_TRUE(m.log().contains("the prompt key 'enterr' is no key"));
    EXPECT_EQ(m.prompt(), "Press ANY KEY to continue");
    EXPECT_FALSE(m.reachedMap);
    auto& input = m.world.service<platform::Input>();
    if (byTap) input.beginTouch(0, {10, 10});
    else input.pressKey(platform::Key::Space);
    m.frames(2);
    EXPECT_TRUE(m.reachedMap);
  }
}

TEST(MenuScreen, WithoutWaitingTheLoadFinishesOnItsOwn) {
  LoadingMenu m;
  // Keeps the extras menu and turns waiting off. No key or touch follows, so the map can only be
  // reached by the load itself.
  UIMenuManager& menu = m.open(true, false);
  menu.LoadScene("Map");
  m.frames(3);
  EXPECT_TRUE(m.reachedMap);
}

// A scene that cannot be loaded must not swap the canvas for the loading screen, or the player
// would be stuck there. The unknown name is tried on the same menu after the empty one, so the
// first refusal must leave it working.
TEST(MenuScreen, AnEmptyOrUnknownSceneKeepsTheMenu) {
  LoadingMenu m;
  UIMenuManager& menu = m.open();
  menu.LoadScene("");
  m.frames(2);
  EXPECT_TRUE(m.world.find("Canvas", true)->activeSelf());
  EXPECT_FALSE(m.world.find("Loading", true)->activeSelf());
  menu.LoadScene("NoSuchMap");
  m.frames(2);
  EXPECT_TRUE(m.world.find("Canvas", true)->activeSelf());
  EXPECT_FALSE(m.world.find("Loading", true)->activeSelf());
  EXPECT_EQ(m.world.scenes().activeSceneName(), "Menu");
}

}  // namespace
