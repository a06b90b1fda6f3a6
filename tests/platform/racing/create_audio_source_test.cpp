// The framework's named sound sources, as the garage music and one-shot
// sounds use them.

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/racing/racing_settings.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Creates named sources under a menu object through RacingSettings::createAudioSource and checks
// their settings, when they start and when they are removed. Each test gets a fresh world with the
// menu built in SetUp. Sound time moves only when a test calls play(), which advances the listener
// before running a frame.
struct SoundSourceTest : ::testing::Test {
  TestWorld t;
  GameObject* menu = nullptr;
  void SetUp() override { menu = &t.world.createObject("Main Menu"); }
  AudioListener& listener() { return t.world.service<AudioListener>(); }
  // Plays sound for `seconds`, then runs a frame so watchers see the result.
  void play(float seconds) {
    listener().advance(seconds);
    t.frames(1);
  }
};

TEST_F(SoundSourceTest, MakesANamedChildWithTheSettingsAndPlaysAtOnce) {
  // After the volume come three flags, loop, play at once and remove when finished, then the
  // nearest and furthest distance.
  AudioSource* s = RacingSettings::createAudioSource(*menu, "Main Menu Soundtrack", AudioClip{"garage_theme_b", 120}, 0.35f, true,
                                                     true, false, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(&s->gameObject(), menu->find("Main Menu Soundtrack"));
  EXPECT_EQ(s->clip().name, "garage_theme_b");
  EXPECT_FLOAT_EQ(s->volume(), 0.35f);
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->minDistance, 0);
  EXPECT_FLOAT_EQ(s->maxDistance, 0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(listener().timesPlayed("garage_theme_b"), 1);

  // 300 seconds is two and a half lengths of the 120 second clip, so the end is passed twice.
  play(300);  // loops on, and the flag was off anyway
  EXPECT_NE(menu->find("Main Menu Soundtrack"), nullptr);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundSourceTest, NotPlayNowStaysSilent) {
  // Removal is asked for but playing is not. The 5 seconds below far exceed the 0.2 second clip,
  // so a timer based on length alone would have removed it.
  AudioSource* s = RacingSettings::createAudioSource(*menu, "Click", AudioClip{"button_click", 0.2f}, 1, false, false, true, 1, 50);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(listener().timesPlayed("button_click"), 0);
  play(5);
  EXPECT_NE(menu->find("Click"), nullptr);  // never sounded, so never finished
}

TEST_F(SoundSourceTest, OneShotGoesAwayWhenItEndsButNotWhilePaused) {
  // The clip lasts 1 second: 0.5 is heard, the 5 paused seconds do not count, and 0.6 more brings
  // it to 1.1. The returned pointer is not kept because the object is gone by then.
  RacingSettings::createAudioSource(*menu, "Bought", AudioClip{"purchase", 1.0f}, 1, false, true, true, 1, 50);
  play(0.5f);
  ASSERT_NE(menu->find("Bought"), nullptr);

  listener().setPaused(true);
  play(5);
  EXPECT_NE(menu->find("Bought"), nullptr);
  listener().setPaused(false);

  play(0.6f);
  EXPECT_EQ(menu->find("Bought"), nullptr);
}

TEST_F(SoundSourceTest, OnAnInactiveObjectItPlaysOnceTheObjectIsShown) {
  // The request to play has to survive until the object is activated, with no second call.
  menu->SetActive(false);
  AudioSource* s = RacingSettings::createAudioSource(*menu, "Engine", AudioClip{"engine_idle", 2}, 0.8f, true, true, false, 1, 100);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isPlaying());
  menu->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundSourceTest, TemplatesAreLeftAlone) {
  // Templates are handed out const, so the cast below is needed to offer one at all. The child
  // count is taken first to show that the refusal leaves nothing behind.
  const GameObject& sedan = t.world.templates().get("cars/sedan");
  size_t children = sedan.childCount();
  EXPECT_EQ(RacingSettings::createAudioSource(const_cast<GameObject&>(sedan), "Horn", AudioClip{"horn", 1}, 1, false, true, true, 1, 50),
            nullptr);
  EXPECT_EQ(sedan.childCount(), children);
  EXPECT_TRUE(t.log().contains("not in a scene"));
}

}  // namespace
