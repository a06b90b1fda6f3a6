// Sound sources headless: volume range, playback time, pauses, and the
// record of what played.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio.h"
#include "support/service_world.h"

using platform::AudioClip;
using platform::AudioListener;
using platform::AudioSource;

namespace {

// Runs sound sources without a sound device and checks what they report about themselves and what
// the listener has recorded. The source helper makes silent objects, the tests start them with
// Play, and frames of a fixed length move the playback time. The listener keeps two views: the
// sources playing at the moment, and a growing list of starts with clip, object, volume and time.
// Its own volume and pause act on top of each source's settings.
class AudioTest : public ::testing::Test {
 protected:
  AudioSource& source(const char* name, AudioClip clip, bool loop = false) {
    AudioSource& s = t.world.createObject(name).addComponent<AudioSource>();
    // Switched off so that the starts on record come from the tests' own Play calls.
    s.playOnAwake = false;
    s.setClip(std::move(clip));
    s.loop = loop;
    return s;
  }
  AudioListener& listener() { return t.service<AudioListener>(); }

  testing_support::ServiceWorld t;
};

struct VolumeCase {
  float set;
  float expected;
};

class VolumeTest : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, VolumeStaysBetweenZeroAndOne) {
  AudioSource& s = source("Radio", {"track1", 0});
  // A known value goes in first because NaN is expected to leave the volume as it was, giving 0.5.
  // The other cases clamp: -0.1 gives 0 and 1.1 gives 1.
  s.setVolume(0.5f);
  s.setVolume(GetParam().set);
  EXPECT_FLOAT_EQ(s.volume(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VolumeTest,
                         ::testing::Values(VolumeCase{0.35f, 0.35f}, VolumeCase{-0.1f, 0}, VolumeCase{1.1f, 1},
                                           VolumeCase{std::numeric_limits<float>::quiet_NaN(), 0.5f}));

TEST_F(AudioTest, SceneVolumeAboveOneIsHeardAsOne) {
  ASSERT_TRUE(t.loadSceneText("garage", R"({"objects": [{"name": "Music", "components": [
    {"type": "AudioSource", "clip": {"name": "garage_theme", "length": 90}, "volume": 3, "loop": true}]}]})"));
  AudioSource& s = *t.world.find("Music")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  EXPECT_TRUE(s.isPlaying());  // plays on awake by default
  // Fatal, because the lines below index the first entry.
  ASSERT_EQ(listener().played().size(), 1u);
  EXPECT_EQ(listener().played()[0].clip, "garage_theme");
  EXPECT_EQ(listener().played()[0].object, "Music");
  EXPECT_TRUE(listener().played()[0].loop);
}

TEST_F(AudioTest, ClipWithALengthStopsAtItsEndUnlessLooping) {
  AudioSource& once = source("Horn", {"horn", 1.0f});
  AudioSource& looped = source("Engine", {"idle", 1.0f}, true);
  AudioSource& endless = source("Wind", {"wind", 0});  // unknown length
  once.Play();
  looped.Play();
  endless.Play();

  // Nine frames of 0.1 s reach 0.9 s, still inside the 1 s clip. The two frames after that make
  // 1.1 s: the single play has ended, and the loop has wrapped round to 0.1 s.
  t.frames(9, 0.1);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 0.9f, 1e-4);
  t.frames(2, 0.1);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.time(), 0.1f, 1e-4);
  EXPECT_TRUE(endless.isPlaying());
  // The finished horn has left the list, while the looped and the endless source remain.
  EXPECT_EQ(listener().sources().size(), 2u);
}

TEST_F(AudioTest, PauseKeepsThePositionAndStopRewinds) {
  AudioSource& s = source("Radio", {"track1", 100});
  s.Play();
  t.frames(5, 0.1);
  s.Pause();
  // These frames pass while paused and must not count: 0.5 s before the pause and 0.5 s after it
  // make 1.0 s.
  t.frames(5, 0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
  s.UnPause();
  t.frames(5, 0.1);
  EXPECT_NEAR(s.time(), 1.0f, 1e-4);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  AudioSource& race = source("Engine", {"engine", 100}, true);
  AudioSource& menu = source("MenuMusic", {"theme", 100}, true);
  menu.ignoreListenerPause = true;
  race.Play();
  menu.Play();

  listener().setPaused(true);
  t.frames(10, 0.1);
  EXPECT_FALSE(race.isPlaying());
  EXPECT_FLOAT_EQ(race.time(), 0.0f);
  EXPECT_TRUE(menu.isPlaying());
  EXPECT_NEAR(menu.time(), 1.0f, 1e-4);

  listener().setPaused(false);  // the held source carries on where it was
  // Checked before another frame runs, so lifting the pause takes effect at once.
  EXPECT_TRUE(race.isPlaying());
  t.frames(1, 0.1);
  EXPECT_NEAR(race.time(), 0.1f, 1e-4);
}

TEST_F(AudioTest, RecordsEachStartWithTheVolumeHeard) {
  listener().setVolume(0.5f);
  AudioSource& s = source("Names", {"sedan_name", 2});
  s.setVolume(0.8f);
  s.Play();
  t.frames(3, 0.1);
  s.Play();  // from the start again
  EXPECT_EQ(listener().timesPlayed("sedan_name"), 2);
  // The record holds the product of both volumes: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(listener().played().back().volume, 0.4f);
  // Three frames of 0.1 s came before the second start.
  EXPECT_NEAR(listener().played().back().realTime, 0.3, 1e-9);
  EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioTest, InactiveSourceNeitherPlaysNorKeepsPlaying) {
  AudioSource& s = source("Horn", {"horn", 5});
  s.Play();
  s.gameObject().SetActive(false);
  // No frame runs after the deactivation, so the source has to stop and leave the list straight
  // away.
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(listener().sources().empty());

  // Clears the first start, so that the empty list below speaks for the refused Play alone.
  listener().clearPlayed();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(listener().played().empty());
  EXPECT_TRUE(t.log().contains("cannot play 'horn'"));
}

TEST_F(AudioTest, NewClipStopsTheOldOne) {
  AudioSource& s = source("Radio", {"track1", 100});
  s.Play();
  s.setClip({"track2", 100});
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_EQ(listener().played().back().clip, "track2");
}

TEST_F(AudioTest, CopiedSourceStartsSilent) {
  AudioSource& s = source("Horn", {"horn", 5});
  s.setVolume(0.3f);
  s.Play();
  platform::GameObject& copy = t.world.instantiate(s.gameObject());
  AudioSource& c = *copy.getComponent<AudioSource>();
  EXPECT_FALSE(c.isPlaying());
  EXPECT_FLOAT_EQ(c.volume(), 0.3f);
  EXPECT_EQ(c.clip().name, "horn");
  // The original is the one still playing. The copy takes over clip and volume but not the
  // playback.
  EXPECT_EQ(listener().sources().size(), 1u);
}

}  // namespace
