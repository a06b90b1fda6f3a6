// The small interface behaviours: the title changer, the button lock, the
// timed show/hide helpers, the avatar picker, the key shortcut, the click
// sound and the follow and face-the-camera helpers.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menus/PlaySound.h"
#include "menus/SmallUI.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/racing/racing_settings.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// The fonts and colours are JSON arrays pasted into the scene text; allowedFonts is the exact set
// that must turn up over many picks.
struct TitleCase {
  const char* fonts;
  const char* colors;
  std::set<std::string> allowedFonts;
};

// The last entry of a list is left out of the draw unless it is the only one. Two fonts therefore
// give A each time, one font gives A, and four give A, B or C but not D.
TEST(ChangerText, NeverPicksTheLastFontOrColour) {
  const TitleCase cases[] = {
      {R"(["A", "B"])", R"([[255, 0, 0], [0, 255, 0]])", {"A"}},
      {R"(["A"])", R"([[255, 0, 0]])", {"A"}},
      {R"(["A", "B", "C", "D"])", R"([[255, 0, 0], [0, 255, 0], [0, 0, 255]])", {"A", "B", "C"}},
  };
  for (const TitleCase& c : cases) {
    TestWorld t;
    ASSERT_TRUE(t.loadSceneText("S", std::string(R"({"objects": [{"name": "Title", "components": [{"type": "Text", "font": "start"},
      {"type": "ChangerText", "waittime": 0.5, "MainText": "Title", "Fonts": )") + c.fonts + R"(, "Colors": )" + c.colors + "}]}]}"));
    auto* text = t.world.find("Title")->getComponent<platform::Text>();
    // 0.4 s is still inside the first wait of 0.5 s, so the title must keep the scene's font.
    t.seconds(0.4);
    EXPECT_EQ(text->font, "start") << c.fonts << ": nothing before the first wait";
    std::set<std::string> seen;
    // About forty picks, one per wait. If three fonts are drawn evenly, the chance that one of
    // them never appears is roughly 3 * (2/3)^40, less than one in a million, so comparing the
    // whole set is dependable.
    for (int i = 0; i < 40; ++i) {
      t.seconds(0.5);
      seen.insert(text->font);
      // Blue is the last of three colours in the third case and must not be drawn there; the other
      // cases have no blue.
      EXPECT_NE(text->color, platform::Vec4(0, 0, 1, 1)) << c.fonts;
    }
    EXPECT_EQ(seen, c.allowedFonts) << c.fonts;
  }
}

TEST(ChangerText, AppliesTheChosenColourInFloatChannels) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Title", "components": [{"type": "Text"},
    {"type": "ChangerText", "waittime": 1, "MainText": "Title", "Fonts": ["A"], "Colors": [[255, 128, 0, 255]]}]}]})"));
  // Just past the first wait of 1 s, so one pick has been made; with a single font and colour its
  // result is certain.
  t.seconds(1.05);
  // Channels from 0 to 255 are divided by 255: 255 becomes 1, 128 about 0.502, and the fourth
  // value is the alpha.
  EXPECT_EQ(t.world.find("Title")->getComponent<platform::Text>()->color, platform::Vec4(1, 128 / 255.0f, 0, 1));
}

// The button's own onClick calls Inactive on the same object, so the accepted click is what starts
// the lock. click() reports whether the click was taken.
TEST(Inactive, ASecondClickWithinTheLockIsImpossible) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [
    {"target": "B", "component": "Inactive", "op": "onlickbutton"}]}, {"type": "Inactive"}]}]})"));
  t.frames(1);
  auto* button = t.world.find("B")->getComponent<platform::Button>();
  EXPECT_TRUE(button->click());
  // The lock must still hold after 0.25 s and be gone after 0.35 s; the two waits bracket its
  // length.
  t.seconds(0.25);
  EXPECT_FALSE(button->click());
  t.seconds(0.1);
  EXPECT_TRUE(button->click());
}

TEST(UIDisabler, HidesItsObjectsAtStartAndShowsThemLater) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}, {"name": "B"},
    {"name": "D", "components": [{"type": "UIDisabler", "Disable": ["A", "B"], "waitsecs": 2}]}]})"));
  t.frames(1);
  EXPECT_FALSE(t.world.find("A", true)->activeSelf());
  EXPECT_FALSE(t.world.find("B", true)->activeSelf());
  // The wait is 2 s: the objects are checked at about 1.9 s and again at about 2.1 s.
  t.seconds(1.9);
  EXPECT_FALSE(t.world.find("A", true)->activeSelf());
  t.seconds(0.2);
  EXPECT_TRUE(t.world.find("A", true)->activeSelf());
  EXPECT_TRUE(t.world.find("B", true)->activeSelf());
}

// The black-out object starts inactive. OnClick must activate it, play its BlackOut state and hide
// it again once secs have passed.
TEST(BlackOuter, ShowsPlaysAndHidesTheBlackOut) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Black", "active": false, "components": [{"type": "Animator"}]},
    {"name": "Btn", "components": [{"type": "BlackOuter", "BlackOut": "Black", "secs": 1.5}]}]})"));
  t.frames(1);
  t.world.find("Btn")->getComponent<game::BlackOuter>()->OnClick();
  // Looked up with true so that it is found whether or not the click has shown it.
  platform::GameObject* black = t.world.find("Black", true);
  EXPECT_TRUE(black->activeSelf());
  EXPECT_EQ(black->getComponent<platform::Animator>()->currentState(), "BlackOut");
  // With secs at 1.5 the object must still show after 1.4 s and be hidden after 1.6 s.
  t.seconds(1.4);
  EXPECT_TRUE(black->activeSelf());
  t.seconds(0.2);
  EXPECT_FALSE(black->activeSelf());
}

// shown is both the index of the picture and that of the one tick that must be active.
struct AvatarCase {
  int stored;  // -1: none
  int shown;
  bool logs;
};

TEST(Avatars, ShowsTheStoredPictureWithItsTickOnly) {
  // No stored choice falls back to picture 0 quietly. 2 is the last valid index of three pictures,
  // and 9 lies outside, so it falls back to 0 with a log line.
  for (const AvatarCase& c : {AvatarCase{-1, 0, false}, AvatarCase{2, 2, false}, AvatarCase{9, 0, true}}) {
    TestWorld t;
    if (c.stored >= 0) t.store().SetInt(game::kAvatarImage, c.stored);
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Icon", "components": [{"type": "Image"}]},
      {"name": "T0"}, {"name": "T1"}, {"name": "T2"},
      {"name": "P", "components": [{"type": "Avatars", "ticks": ["T0", "T1", "T2"], "mainicon": "Icon",
        "MainIconImages": ["avatars/a", "avatars/b", "avatars/c"]}]}]})"));
    t.frames(1);
    const char* pictures[] = {"avatars/a", "avatars/b", "avatars/c"};
    EXPECT_EQ(t.world.find("Icon")->getComponent<platform::Image>()->sprite.name, pictures[c.shown]) << c.stored;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t.world.find("T" + std::to_string(j), true)->activeSelf(), j == c.shown) << c.stored;
    // The picture shown is also written back: a fresh profile ends with 0 stored, and the 9 is
    // replaced by 0.
    EXPECT_EQ(t.store().GetInt(game::kAvatarImage, -1), c.shown);
    EXPECT_EQ(t.log().contains("Stored AvatarImage"), c.logs);
    // A choice made while running must swap the picture and move the tick without a restart.
    t.world.find("P")->getComponent<game::Avatars>()->ChangeImage(1);
    EXPECT_EQ(t.world.find("Icon")->getComponent<platform::Image>()->sprite.name, "avatars/b");
    EXPECT_TRUE(t.world.find("T1", true)->activeSelf());
    EXPECT_FALSE(t.world.find("T0", true)->activeSelf());
  }
}

// The scene gives the component no settings, so its default input button is tested. The button's
// onClick writes into the Count text, which makes the click visible to the test.
TEST(KX_UIKeyEnter, TheNamedInputButtonClicksTheButtonOncePerPress) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Count", "components": [{"type": "Text", "text": ""}]},
    {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "Count", "component": "Text", "op": "SetText", "arg": "clicked"}]},
      {"type": "KX_UIKeyEnter"}]}]})"));
  t.frames(1);
  auto& input = t.world.service<platform::Input>();
  auto* text = t.world.find("Count")->getComponent<platform::Text>();
  // Space is pressed first to show that not just any key clicks: the text must stay as it was
  // until Return.
  input.pressKey(platform::Key::Space);
  t.frames(1);
  EXPECT_EQ(text->text, "");
  input.pressKey(platform::Key::Return);
  t.frames(1);
  EXPECT_EQ(text->text, "clicked");
}

// The handler is called directly with an empty pointer event. The sound must hang under the main
// camera rather than the button, play once at full volume and ignore a pause of the listener.
TEST(KX_UIButtonSound, AClickSoundsUnderTheMainCameraOverAPause) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "B", "components": [{"type": "Button"}, {"type": "KX_UIButtonSound"}]}]})"));
  t.frames(1);
  auto* sound = t.world.find("B")->getComponent<game::KX_UIButtonSound>();
  sound->OnPointerClick({});
  ASSERT_TRUE(sound->clickSound);
  EXPECT_EQ(sound->clickSound->gameObject().parent(), t.world.find("Cam"));
  EXPECT_TRUE(sound->clickSound->ignoreListenerPause);
  EXPECT_FLOAT_EQ(sound->clickSound->volume(), 1);
  EXPECT_FALSE(sound->clickSound->loop);
}

// Headless the shipped click is known by name only; it still ends with its
// recipe's length and its sound object goes, even while the game is paused.
// Without a click clip at all the objects go as well.
TEST(KX_UIButtonSound, ClicksWithoutASoundDeviceLeaveNoSoundObjectsBehind) {
  // Run once with the shipped racing settings and once without, where the service still exists but
  // its click clip does not carry the shipped name.
  for (bool shippedSettings : {true, false}) {
    SCOPED_TRACE(shippedSettings);
    TestWorld t;
    if (shippedSettings) {
      ASSERT_TRUE(platform::installRacingSettings(t.world));
    }
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "B", "components": [{"type": "Button"}, {"type": "KX_UIButtonSound"}]}]})"));
    t.frames(1);
    const platform::AudioClip& click = t.world.service<platform::RacingSettings>().buttonClick;
    ASSERT_EQ(click.name, shippedSettings ? "button_click" : "");
    // No sound is decoded here, so the clip's length is 0 and cannot tell when the click ends.
    ASSERT_EQ(click.length, 0);
    // Paused before the first click, so an object that waited for the listener to resume would
    // stay behind and be counted below.
    t.world.service<platform::AudioListener>().setPaused(true);
    auto* sound = t.world.find("B")->getComponent<game::KX_UIButtonSound>();
    // Fifty clicks one frame apart, so that leftover sound objects would pile up under the camera.
    for (int i = 0; i < 50; ++i) {
      sound->OnPointerClick({});
      t.frames(1);
    }
    // Half a second after the last click the sounds must have ended and their objects must be
    // gone.
    t.seconds(0.5);
    EXPECT_EQ(t.world.find("Cam")->childCount(), 0u);
    EXPECT_EQ(t.world.service<platform::AudioListener>().timesPlayed("button_click"), shippedSettings ? 50 : 0);
  }
}

// PlayAudio(1) plays the first entry of Audios, so with two clips the valid numbers are 1 and 2.
TEST(PlaySound, NumbersItsClipsFromOne) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Ui", "components": [{"type": "AudioSource"},
    {"type": "PlaySound", "Audios": ["first", "second"], "AS": "Ui"}]}]})"));
  t.frames(1);
  auto* player = t.world.find("Ui")->getComponent<game::PlaySound>();
  auto* source = t.world.find("Ui")->getComponent<platform::AudioSource>();
  player->PlayAudio(1);
  EXPECT_EQ(source->clip().name, "first");
  EXPECT_TRUE(source->isPlaying());
  player->PlayAudio(2);
  EXPECT_EQ(source->clip().name, "second");
  // The numbers just outside the range at both ends: each is logged and leaves the second clip on
  // the source.
  for (int outside : {0, 3}) {
    player->PlayAudio(outside);
    EXPECT_EQ(source->clip().name, "second") << outside;
    EXPECT_TRUE(t.log().contains("there is no clip " + std::to_string(outside))) << outside;
  }
}

TEST(FollowTarget, KeepsItsStartingDistanceToTheTarget) {
  struct Case {
    const char* target;  // "" for none
    bool enable;
    bool camera;
    // Whether the object moves along. A target is enough by itself; without one, both the enable
    // flag and a main camera are needed.
    bool follows;
    bool logs;
  };
  const Case cases[] = {
      {"Target", false, false, true, false},  // a target always enables it
      {"", true, true, true, false},          // the main camera, enabled by the scene
      {"", false, true, false, false},        // the main camera, but not enabled
      {"", true, false, false, true},         // nothing to follow
  };
  for (const Case& c : cases) {
    TestWorld t;
    // A case without a target leaves the key out of the scene text altogether.
    std::string target = *c.target ? std::string(R"("target": "Target", )") : "";
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
      {"name": "Target", "position": [10, 0, 0]},
      {"name": "Cam", "tag": ")" + std::string(c.camera ? "MainCamera" : "Untagged") + R"(", "position": [10, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "F", "position": [7, 1, 0], "components": [{"type": "FollowTarget", )" + target + R"("enable": )" +
                                         (c.enable ? "true" : "false") + "}]}]}"));
    // The distance to keep is taken from the starting positions, so one frame must run before
    // anything moves.
    t.frames(1);
    // Target and camera start at the same point and move to the same point, so one expected
    // position serves whichever is followed.
    t.world.find("Target")->transform().setPosition({20, 0, 5});
    t.world.find("Cam")->transform().setPosition({20, 0, 5});
    t.frames(1);
    const platform::Vec3 p = t.world.find("F")->transform().position();
    // F starts at (7, 1, 0), which is (-3, 1, 0) from the target at (10, 0, 0). With the target at
    // (20, 0, 5) that gives (17, 1, 5); an object that does not follow stays where it was.
    EXPECT_EQ(p, c.follows ? platform::Vec3(17, 1, 5) : platform::Vec3(7, 1, 0)) << c.target << c.enable << c.camera;
    EXPECT_EQ(t.log().contains("FollowTarget needs a target to be assigned"), c.logs);
  }
}

// The camera first stands along z from the sign and then along x. A sign that looks only once
// keeps facing z, so the x part of its forward direction stays 0; the other turns and reaches 1.
TEST(LookAtCamera, TurnsToTheCameraOnceOrEveryFrame) {
  for (bool once : {true, false}) {
    TestWorld t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
      {"name": "Sign", "components": [{"type": "LookAtCamera", "lookOnlyOnce": )" + std::string(once ? "true" : "false") + "}]}]}"));
    t.frames(1);
    platform::Transform& sign = t.world.find("Sign")->transform();
    // Compared with a small tolerance, as the direction comes out of a rotation in floating point.
    EXPECT_NEAR(sign.forward().z, 1, 1e-5);
    t.world.find("Cam")->transform().setPosition({10, 0, 0});
    t.frames(1);
    EXPECT_NEAR(sign.forward().x, once ? 0 : 1, 1e-5) << once;
  }
}

}  // namespace
