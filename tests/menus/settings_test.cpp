// The settings menu: what a fresh profile shows, every switch and multi-way
// choice, the shadow levels on the engine, vertical sync and full screen,
// everything shown again after a restart on a real profile file, and damaged
// stored values.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus/UISettingsManager.h"
#include "menus/settings_menu_scene.h"
#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"
#include "support/test_world.h"

namespace {

using game::UISettingsManager;

// Platform numbers handed to settingsScene when a test opens the menu. Only
// StoredHighShadowsComeBackByPlatform asks for the phone; the other tests take the desktop default
// of open().
constexpr int kDesktop = 0;
constexpr int kMobile = 1;

// Holds one world with its own profile store, log and engine services, so a new SettingsMenu means
// a fresh profile. The menu restores its controls in the frame that open() runs, so a stored value
// or a different store must be in place before open(). Tests then press a menu method directly and
// read the result from the store, the texts, the marks or the quality settings.
struct SettingsMenu : testing_support::TestWorld {
  // Opens the menu (its Start runs in the first frame).
  UISettingsManager& open(int platform = kDesktop) {
    // ASSERT_TRUE needs a function that returns void, so a failed load is recorded here with
    // EXPECT_TRUE instead.
    EXPECT_TRUE(loadSceneText("Settings", menus_test::settingsScene(platform)));
    frames(1);
    // The menu belongs to the world, so the reference is good only while this SettingsMenu lives.
    return *world.find("Settings")->getComponent<UISettingsManager>();
  }
  std::string word(const std::string& name) { return world.find("Words/" + name)->getComponent<platform::Text>()->text; }
  // Passing true lets find return inactive objects too; a hidden mark is an inactive one and must
  // still be found to be checked.
  bool mark(const std::string& name) { return world.find("Marks/" + name, true)->activeSelf(); }
  platform::Slider& slider(const std::string& name) { return *world.find("Sliders/" + name)->getComponent<platform::Slider>(); }
  platform::QualitySettings& quality() { return world.service<platform::QualitySettings>(); }
};

TEST(SettingsMenu, AFreshProfileShowsEverythingOffLowAndHardcore) {
  SettingsMenu m;
  m.open();
  EXPECT_TRUE(m.mark("Hardcore"));
  EXPECT_FALSE(m.mark("Normal"));
  for (const char* s : menus_test::kSliders) EXPECT_EQ(m.slider(s).value(), 0) << s;
  EXPECT_EQ(m.word("ShowHUD"), "off");
  EXPECT_EQ(m.word("ToolTips"), "off");
  EXPECT_EQ(m.quality().shadowCascades, 0);
  EXPECT_EQ(m.quality().shadowDistance, 0);
  EXPECT_TRUE(m.mark("ShadowOff"));
  EXPECT_FALSE(m.mark("ShadowLow"));
  EXPECT_FALSE(m.mark("ShadowHigh"));
  EXPECT_TRUE(m.mark("TextureLow"));
  EXPECT_FALSE(m.mark("TextureMed"));
  // Not restored at start: they keep the scene's text until pressed.
  EXPECT_EQ(m.word("CameraEffects"), "-");
  EXPECT_EQ(m.word("MobileSFX"), "-");
}

// One on/off switch: the method that a press calls, the key it stores under, and the name of its
// text under Words, which also labels a failure.
struct SwitchCase {
  void (UISettingsManager::*press)();
  std::string_view key;
  const char* word;
};
// These switches share one rule: with nothing stored, the first press gives 1 and the second 0.
// Ghost is not in the table because it counts as on when nothing is stored, so its first press
// stores 0.
const SwitchCase kSwitches[] = {
    {&UISettingsManager::ShowHUD, game::kShowHUD, "ShowHUD"},
    {&UISettingsManager::MobileSFXMute, game::kMobileMuteSfx, "MobileSFX"},
    {&UISettingsManager::MobileMusicMute, game::kMobileMuteMusic, "MobileMusic"},
    {&UISettingsManager::ToolTips, game::kToolTips, "ToolTips"},
    {&UISettingsManager::InvertMouse, game::kInverted, "InvertMouse"},
    {&UISettingsManager::MotionBlur, game::kMotionBlur, "MotionBlur"},
    {&UISettingsManager::AmbientOcclusion, game::kAmbientOcclusion, "AmbientOcclusion"},
    {&UISettingsManager::CameraEffects, game::kCameraEffects, "CameraEffects"},
};

TEST(SettingsMenu, EachSwitchStoresOneThenZeroAndSaysOnThenOff) {
  for (const SwitchCase& c : kSwitches) {
    // A new world for each case, so that no switch sees what an earlier one stored.
    SettingsMenu m;
    UISettingsManager& menu = m.open();
    (menu.*c.press)();
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(m.store().GetInt(c.key, -1), 1) << c.word;
    EXPECT_EQ(m.word(c.word), "on") << c.word;
    (menu.*c.press)();
    EXPECT_EQ(m.store().GetInt(c.key, -1), 0) << c.word;
    EXPECT_EQ(m.word(c.word), "off") << c.word;
  }
}

// The ghost car races unless turned off: a fresh profile shows it on.
TEST(SettingsMenu, TheGhostSwitchIsOnUntilTurnedOff) {
  SettingsMenu m;
  UISettingsManager& menu = m.open();
  EXPECT_EQ(m.word("Ghost"), "on");
  // The "on" comes from how a missing key is read; opening the menu must not write the key.
  EXPECT_FALSE(m.store().HasKey(game::kGhost));
  menu.Ghost();
  EXPECT_EQ(m.store().GetInt(game::kGhost, -1), 0);
  EXPECT_EQ(m.word("Ghost"), "off");
  menu.Ghost();
  EXPECT_EQ(m.store().GetInt(game::kGhost, -1), 1);
  EXPECT_EQ(m.word("Ghost"), "on");
}

// A press only flips between 0 and 1. With 2 stored it must change neither the key nor the text,
// rather than treat 2 as on.
TEST(SettingsMenu, ASwitchWithAStoredTwoDoesNothing) {
  for (const SwitchCase& c : kSwitches) {
    SettingsMenu m;
    m.store().SetInt(c.key, 2);
    UISettingsManager& menu = m.open();
    // Read from the menu and not fixed in the table, because some texts are restored at start
    // while others, such as CameraEffects, keep the scene's own text.
    const std::string before = m.word(c.word);
    (menu.*c.press)();
    EXPECT_EQ(m.store().GetInt(c.key, -1), 2) << c.word;
    EXPECT_EQ(m.word(c.word), before) << c.word;
  }
}

// One button of a multi-way choice: the level it stores, the mark it must show, the two marks of
// the same group it must hide, and the shadow settings it must leave on the engine.
struct ChoiceCase {
  void (UISettingsManager::*press)();
  std::string_view key;
  int stored;
  const char* shown;
  const char* hidden[2];
  int cascades;  // -1: the engine's shadows are not touched
  float distance;
};
// Levels run 0, 1, 2 within each group. Low shadows mean 2 cascades at 75 and high ones 4 cascades
// at 500, with the same numbers for the phone's buttons. The texture rows carry -1, so their
// distance of 0 is not compared.
const ChoiceCase kChoices[] = {
    {&UISettingsManager::ShadowsOff, game::kShadows, 0, "ShadowOff", {"ShadowLow", "ShadowHigh"}, 0, 0},
    {&UISettingsManager::ShadowsLow, game::kShadows, 1, "ShadowLow", {"ShadowOff", "ShadowHigh"}, 2, 75},
    {&UISettingsManager::ShadowsHigh, game::kShadows, 2, "ShadowHigh", {"ShadowOff", "ShadowLow"}, 4, 500},
    {&UISettingsManager::MobileShadowsOff, game::kMobileShadows, 0, "MobileShadowOff", {"MobileShadowLow", "MobileShadowHigh"}, 0, 0},
    {&UISettingsManager::MobileShadowsLow, game::kMobileShadows, 1, "MobileShadowLow", {"MobileShadowOff", "MobileShadowHigh"}, 2, 75},
    {&UISettingsManager::MobileShadowsHigh, game::kMobileShadows, 2, "MobileShadowHigh", {"MobileShadowOff", "MobileShadowLow"}, 4, 500},
    {&UISettingsManager::TexturesLow, game::kTextures, 0, "TextureLow", {"TextureMed", "TextureHigh"}, -1, 0},
    {&UISettingsManager::TexturesMed, game::kTextures, 1, "TextureMed", {"TextureLow", "TextureHigh"}, -1, 0},
    {&UISettingsManager::TexturesHigh, game::kTextures, 2, "TextureHigh", {"TextureLow", "TextureMed"}, -1, 0},
};

TEST(SettingsMenu, EachChoiceStoresItsLevelHighlightsOnlyItselfAndSetsShadows) {
  for (const ChoiceCase& c : kChoices) {
    SettingsMenu m;
    UISettingsManager& menu = m.open();
    // Start from a known different engine state, so a missed write shows.
    m.quality().shadowCascades = 3;
    m.quality().shadowDistance = 33;
    (menu.*c.press)();
    EXPECT_EQ(m.store().GetInt(c.key, -1), c.stored) << c.shown;
    EXPECT_TRUE(m.mark(c.shown)) << c.shown;
    for (const char* h : c.hidden) EXPECT_FALSE(m.mark(h)) << c.shown << " leaves " << h;
    if (c.cascades >= 0) {
      EXPECT_EQ(m.quality().shadowCascades, c.cascades) << c.shown;
      EXPECT_EQ(m.quality().shadowDistance, c.distance) << c.shown;
    } else {
      // A texture button must leave the 3 cascades set before the press as they were.
      EXPECT_EQ(m.quality().shadowCascades, 3) << c.shown;
    }
  }
}

// The difficulty is kept under two keys that must stay opposite: Normal stores 1 and 0, Hardcore 0
// and 1. Both are pressed in the same world, so the second press has to clear what the first one
// set.
TEST(SettingsMenu, DifficultyShowsOneMarkAndStoresBothKeys) {
  SettingsMenu m;
  UISettingsManager& menu = m.open();
  menu.NormalDifficulty();
  EXPECT_TRUE(m.mark("Normal"));
  EXPECT_FALSE(m.mark("Hardcore"));
  EXPECT_EQ(m.store().GetInt(game::kNormalDifficulty, -1), 1);
  EXPECT_EQ(m.store().GetInt(game::kHardCoreDifficulty, -1), 0);
  menu.HardcoreDifficulty();
  EXPECT_FALSE(m.mark("Normal"));
  EXPECT_TRUE(m.mark("Hardcore"));
  EXPECT_EQ(m.store().GetInt(game::kNormalDifficulty, -1), 0);
  EXPECT_EQ(m.store().GetInt(game::kHardCoreDifficulty, -1), 1);
}

// A stored high level comes back at 100 m on the phone, 500 m on the desktop;
// the phone's high button still gives 500.
TEST(SettingsMenu, StoredHighShadowsComeBackByPlatform) {
  struct Case {
    int platform;
    std::string_view key;
    float distance;
    const char* mark;
  };
  for (const Case& c : {Case{kMobile, game::kMobileShadows, 100, "MobileShadowHigh"}, Case{kDesktop, game::kShadows, 500, "ShadowHigh"}}) {
    SettingsMenu m;
    // Stored before open(), since the level is applied to the engine when the menu starts and no
    // button is pressed.
    m.store().SetInt(c.key, 2);
    UISettingsManager& menu = m.open(c.platform);
    EXPECT_EQ(m.quality().shadowCascades, 4) << c.mark;
    EXPECT_EQ(m.quality().shadowDistance, c.distance) << c.mark;
    EXPECT_TRUE(m.mark(c.mark));
    // On the phone the restored 100 must become 500 once the button is pressed, so the two paths
    // differ for the same stored level. On the desktop both give 500.
    if (c.platform == kMobile) {
      menu.MobileShadowsHigh();
      EXPECT_EQ(m.quality().shadowDistance, 500);
    }
  }
}

// The press works from the engine's current count: 0 becomes 1, 1 becomes 0, and a count of 2 is
// left alone.
TEST(SettingsMenu, VerticalSyncSwitchesBetweenZeroAndOneOnly) {
  SettingsMenu m;
  UISettingsManager& menu = m.open();
  m.quality().vSyncCount = 0;
  menu.vsync();
  EXPECT_EQ(m.quality().vSyncCount, 1);
  EXPECT_EQ(m.word("VSync"), "on");
  menu.vsync();
  EXPECT_EQ(m.quality().vSyncCount, 0);
  EXPECT_EQ(m.word("VSync"), "off");
  m.quality().vSyncCount = 2;
  menu.vsync();
  EXPECT_EQ(m.quality().vSyncCount, 2);
  // The second press had already left "off" here; the press at 2 must not turn it to "on".
  EXPECT_EQ(m.word("VSync"), "off");
}

TEST(SettingsMenu, FullScreenFlipsTheScreenAndSaysWhatItNowIs) {
  SettingsMenu m;
  UISettingsManager& menu = m.open();
  platform::Screen& screen = m.world.service<platform::Screen>();
  // The starting state is read rather than assumed, so the test holds whichever way the screen
  // begins.
  const bool was = screen.fullScreen;
  EXPECT_EQ(m.word("FullScreen"), was ? "on" : "off");
  menu.FullScreen();
  EXPECT_EQ(screen.fullScreen, !was);
  EXPECT_EQ(m.word("FullScreen"), !was ? "on" : "off");
}

TEST(SettingsMenu, SlidersStoreTheirValuesAndSmoothingIsLogged) {
  SettingsMenu m;
  UISettingsManager& menu = m.open();
  // Four different values, so a handler that read the wrong slider or wrote to the wrong key would
  // be caught.
  m.slider("Music").setValue(0.6f);
  m.slider("SensX").setValue(0.2f);
  m.slider("SensY").setValue(0.3f);
  m.slider("Smooth").setValue(0.4f);
  m.frames(1);  // the menu copies the sensitivity sliders each frame
  menu.MusicSlider();
  menu.SensitivityXSlider();
  menu.SensitivityYSlider();
  menu.SensitivitySmoothing();
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kMusicVolume, -1), 0.6f);
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kXSensitivity, -1), 0.2f);
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kYSensitivity, -1), 0.3f);
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kMouseSmoothing, -1), 0.4f);
  EXPECT_TRUE(m.log().contains("0.4"));
}

// Bound to the sliders' change events, which come before the frame's copy
// of their values: what is stored is the value the slider shows now.
TEST(SettingsMenu, SensitivitySlidersStoreTheValueTheyShowNow) {
  SettingsMenu m;
  m.open();
  UISettingsManager& menu = *m.world.find("Settings")->getComponent<UISettingsManager>();
  // No frame between the move and the handler.
  m.slider("SensX").setValue(0.7f);
  // The sliders of a fresh profile stand at 0, so a handler that used the copy from the opening
  // frame would store 0 here instead of 0.7.
  menu.SensitivityXSlider();
  m.slider("SensY").setValue(0.8f);
  menu.SensitivityYSlider();
  m.slider("Smooth").setValue(0.9f);
  menu.SensitivitySmoothing();
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kXSensitivity, -1), 0.7f);
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kYSensitivity, -1), 0.8f);
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kMouseSmoothing, -1), 0.9f);
}

// Every choice made in one run is shown again by the menu of the next run on
// the same profile file.
TEST(SettingsMenu, EverySettingIsShownAgainAfterARestart) {
  // mkdtemp writes the directory's name over the six X characters, so this must be a writable
  // array.
  char pattern[] = "/tmp/kx-settings-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/profile.sqlite";
  {
    // The block destroys the first world before the second one opens the same file, so what the
    // second menu shows has to come from that file.
    SettingsMenu m;
    platform::installStore(m.world, platform::openSqliteStore(path, &m.log()));
    UISettingsManager& menu = m.open();
    // 0.25 differs from the 0 of a fresh profile, so a slider that was not restored would show.
    for (const char* s : menus_test::kSliders) m.slider(s).setValue(0.25f);
    m.frames(1);
    menu.MusicSlider();
    menu.SensitivityXSlider();
    menu.SensitivityYSlider();
    menu.SensitivitySmoothing();
    // One press takes each of these from unset to on. CameraEffects and MobileSFX are left out
    // because their texts are not restored at start.
    menu.ShowHUD();
    menu.ToolTips();
    menu.InvertMouse();
    menu.MotionBlur();
    menu.AmbientOcclusion();
    menu.NormalDifficulty();
    menu.ShadowsLow();
    menu.TexturesHigh();
    m.frames(1);
    m.store().flush();
  }
  SettingsMenu m;
  platform::installStore(m.world, platform::openSqliteStore(path, &m.log()));
  m.open();
  for (const char* s : menus_test::kSliders) EXPECT_FLOAT_EQ(m.slider(s).value(), 0.25f) << s;
  for (const char* w : {"ShowHUD", "ToolTips", "InvertMouse", "MotionBlur", "AmbientOcclusion"}) EXPECT_EQ(m.word(w), "on") << w;
  EXPECT_TRUE(m.mark("Normal"));
  EXPECT_FALSE(m.mark("Hardcore"));
  EXPECT_TRUE(m.mark("ShadowLow"));
  EXPECT_FALSE(m.mark("ShadowOff"));
  // No shadow button was pressed in this run: 2 and 75 are set by the menu's start from the stored
  // low level.
  EXPECT_EQ(m.quality().shadowCascades, 2);
  EXPECT_EQ(m.quality().shadowDistance, 75);
  EXPECT_TRUE(m.mark("TextureHigh"));
  EXPECT_FALSE(m.mark("TextureLow"));
  // With an error code remove_all reports a failed deletion without throwing, so cleaning up
  // cannot fail the test.
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

TEST(SettingsMenu, ASliderValueOutsideItsRangeShowsZeroWithOneLogLine) {
  SettingsMenu m;
  m.store().SetFloat(game::kXSensitivity, 7.5f);
  m.open();
  EXPECT_EQ(m.slider("SensX").value(), 0);
  int lines = 0;
  // The comparison adds 1 for each log line that names the key, so a second report of the same bad
  // value would fail the test.
  for (const auto& l : m.log().lines()) lines += l.text.find("XSensitivity") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // The stored value is left for the player to overwrite, not destroyed.
  EXPECT_FLOAT_EQ(m.store().GetFloat(game::kXSensitivity, 0), 7.5f);
}

// One start of CheckSFXVolume: whether a volume is stored, which one, the volume the source must
// end with, and whether a complaint is logged.
struct SfxCase {
  bool stored;
  float value;
  float volume;
  bool logsBadValue;
};

TEST(CheckSFXVolume, SetsItsSourceFromTheStoredVolume) {
  // A missing volume gives silence without a complaint, and 0.7 is used as it is. Both -0.5 and 3
  // are refused and give 0 with a log line; 3 is not cut down to 1.
  for (const SfxCase& c : {SfxCase{false, 0, 0, false}, SfxCase{true, 0.7f, 0.7f, false}, SfxCase{true, -0.5f, 0, true},
                           SfxCase{true, 3, 0, true}}) {
    testing_support::TestWorld t;
    if (c.stored) t.store().SetFloat(game::kSFXVolume, c.value);
    // The source starts at 0.9, a volume no case expects, so a component that wrote nothing would
    // fail even where 0 is wanted.
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Sfx", "components": [
      {"type": "AudioSource", "volume": 0.9}, {"type": "CheckSFXVolume"}]}]})"));
    t.frames(1);
    EXPECT_FLOAT_EQ(t.world.find("Sfx")->getComponent<platform::AudioSource>()->volume(), c.volume) << c.value;
    EXPECT_EQ(t.log().contains("is not a volume"), c.logsBadValue) << c.value;
  }
}

}  // namespace
