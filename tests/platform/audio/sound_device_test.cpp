// The OpenAL back end through its loopback device: what the sources play is
// what comes out of the mix.

#include "platform/audio/sound_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/audio.h"
#include "support/service_world.h"
#include "sound_test_util.h"

using platform::AudioClip;
using platform::AudioListener;
using platform::AudioSource;
using testing_support::peak;
using testing_support::powerAt;
using testing_support::rms;

namespace {

// Listens to the real mix by rendering it into memory through a loopback device opened on the
// test's world. Two clocks are at work: t.frames moves the game and lets the device pick up
// changes in the sources, while render moves the mix on by a number of samples. A test therefore
// changes a source, runs a frame, renders a short stretch to get past attacks and gain changes,
// and only then measures. Power at chosen frequencies tells which clip is heard, and rms and peak
// tell how loud.
constexpr int kRate = 44100;
constexpr int kTenth = kRate / 10;  // 0.1 s: 10 Hz bins, so 440 and 500 Hz sit on bins
constexpr float kSilent = 1e-4f;

class SoundDeviceTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a device.
  void SetUp() override { ASSERT_TRUE(platform::openLoopbackSoundDevice(t.world, kRate)); }

  AudioSource& source(const char* name, const char* clip, float volume = 1) {
    AudioSource& s = t.world.createObject(name).addComponent<AudioSource>();
    s.playOnAwake = false;
    // Length 0 means unknown. The device fills in the recipe's length when it picks up the clip.
    s.setClip(AudioClip{clip, 0});
    s.setVolume(volume);
    return s;
  }
  // Starts a source and lets the device pick it up.
  AudioSource& play(const char* name, const char* clip, float volume = 1) {
    AudioSource& s = source(name, clip, volume);
    s.Play();
    t.frames(1);
    return s;
  }
  // Returns the next stretch of the mix, 4410 samples by default. Each call carries on where the
  // last one stopped, so rendered stretches add up against the length of a clip.
  std::vector<float> render(int frames = kTenth) { return platform::renderSound(t.world, frames); }
  AudioListener& listener() { return t.service<AudioListener>(); }

  testing_support::ServiceWorld t;
};

TEST_F(SoundDeviceTest, HornSoundsAtItsTwoTonesAndNotBetween) {
  play("Car", "horn");
  // 882 samples, or 0.02 s.
  render(kRate / 50);  // past the attack
  const auto mix = render();
  const double between = powerAt(mix, 500);
  EXPECT_GT(powerAt(mix, 440), 100 * between);
  EXPECT_GT(powerAt(mix, 554), 100 * between);
  EXPECT_GT(powerAt(mix, 440), 100 * powerAt(mix, 880));  // a square wave has no even harmonics
}

TEST_F(SoundDeviceTest, PitchMovesTheTones) {
  AudioSource& horn = source("Car", "horn");
  // Set before Play. Double pitch doubles each tone: 440 becomes 880 Hz and 554 becomes 1108 Hz.
  horn.pitch = 2;
  horn.Play();
  t.frames(1);
  render(kRate / 50);
  const auto mix = render();
  EXPECT_GT(powerAt(mix, 1108), 100 * powerAt(mix, 440));
  EXPECT_GT(powerAt(mix, 880), 100 * powerAt(mix, 1000));
}

TEST_F(SoundDeviceTest, PlayingAgainStartsFromTheTop) {
  AudioSource& horn = play("Car", "horn");
  // Leaves 0.05 s of the clip, less than the 0.02 s and 0.1 s rendered after the restart.
  render(kRate * 3 / 4);  // into the fade at the end of the 0.8 s clip
  horn.Play();
  t.frames(1);
  render(kRate / 50);
  EXPECT_GT(rms(render()), 0.1);  // a voice left running would have ended by now
}

TEST_F(SoundDeviceTest, NothingPlayingIsSilence) {
  EXPECT_LT(peak(render()), kSilent);
}

// One volume setting and the loudness expected of it, as a share of the loudness at full volume.
struct Quieter {
  const char* name;
  float sourceVolume;
  float listenerVolume;
  double ratio;
};

class VolumeScalesTest : public SoundDeviceTest, public ::testing::WithParamInterface<Quieter> {};

TEST_P(VolumeScalesTest, AmplitudeFollowsSourceTimesListenerVolume) {
  AudioSource& horn = play("Car", "horn");
  render(kRate / 50);
  // Measured in the same run, so the ratio does not depend on how loud the horn recipe is.
  const double full = rms(render());
  ASSERT_GT(full, 0.05);
  horn.setVolume(GetParam().sourceVolume);
  listener().setVolume(GetParam().listenerVolume);
  t.frames(1);
  render(kRate / 50);  // the device eases gain changes in
  EXPECT_NEAR(rms(render()) / full, GetParam().ratio, 0.02);
}

// The two volumes multiply, so halving both gives 0.5 * 0.5 = 0.25.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeScalesTest,
                         ::testing::Values(Quieter{"SourceHalf", 0.5f, 1, 0.5}, Quieter{"ListenerHalf", 1, 0.5f, 0.5},
                                           Quieter{"BothHalf", 0.5f, 0.5f, 0.25}, Quieter{"Unchanged", 1, 1, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

// One way to silence a playing source. The action gets both the source and the listener, and uses
// whichever it needs.
struct Silencer {
  const char* name;
  std::function<void(AudioSource&, AudioListener&)> act;
};

class SilencedTest : public SoundDeviceTest, public ::testing::WithParamInterface<Silencer> {};

TEST_P(SilencedTest, SourceFallsSilent) {
  AudioSource& engine = source("Engine", "engine_loop");
  // Looping rules out the clip's own end as the cause of the silence.
  engine.loop = true;
  engine.Play();
  t.frames(1);
  // Makes sure there was sound to begin with, or the silence below would prove nothing.
  ASSERT_GT(rms(render()), 0.05);
  GetParam().act(engine, listener());
  t.frames(2);  // a destroy is carried out at the end of its frame
  render(kRate / 50);
  EXPECT_LT(peak(render()), kSilent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilencedTest,
    ::testing::Values(Silencer{"ListenerPaused", [](AudioSource&, AudioListener& l) { l.setPaused(true); }},
                      Silencer{"SourcePaused", [](AudioSource& s, AudioListener&) { s.Pause(); }},
                      Silencer{"Stopped", [](AudioSource& s, AudioListener&) { s.Stop(); }},
                      Silencer{"Muted", [](AudioSource& s, AudioListener&) { s.mute = true; }},
                      Silencer{"ObjectDeactivated", [](AudioSource& s, AudioListener&) { s.gameObject().SetActive(false); }},
                      Silencer{"ObjectDestroyed", [](AudioSource& s, AudioListener&) { s.world().destroy(&s.gameObject()); }},
                      Silencer{"ClipChanged", [](AudioSource& s, AudioListener&) { s.setClip(AudioClip{"horn", 0}); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SoundDeviceTest, ListenerPauseHoldsAllButTheSourcesThatIgnoreIt) {
  AudioSource& engine = play("Engine", "engine_loop");
  engine.loop = true;
  AudioSource& music = play("Music", "horn");
  music.ignoreListenerPause = true;
  listener().setPaused(true);
  t.frames(1);
  render(kRate / 50);
  const auto held = render();
  // 440 Hz belongs to the horn and 55 Hz to the engine, so comparing the two tells which source is
  // in the mix.
  EXPECT_GT(powerAt(held, 440), 100 * powerAt(held, 55));  // the horn, not the engine

  listener().setPaused(false);
  t.frames(1);
  render(kRate / 50);
  // The same frequency is compared with its level during the pause, since the horn may still be
  // sounding.
  EXPECT_GT(powerAt(render(), 55), 100 * powerAt(held, 55));  // the engine goes on
}

TEST_F(SoundDeviceTest, UnknownClipIsReportedOnceAndSilent) {
  AudioSource& s = play("Radio", "no_such_clip");
  EXPECT_LT(peak(render()), kSilent);
  EXPECT_TRUE(t.log().contains("no recipe for clip 'no_such_clip'"));
  EXPECT_TRUE(t.log().contains("sounds/clips.json"));
  // Headless the start is recorded as ever; a second start says nothing new.
  s.Play();
  t.frames(1);
  EXPECT_EQ(listener().timesPlayed("no_such_clip"), 2);
  int lines = 0;
  // The comparison yields 0 or 1, so the sum is the number of lines that name the clip.
  for (const auto& line : t.log().lines()) lines += line.text.find("no_such_clip") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(SoundDeviceTest, ClipWithoutLengthTakesItsRecipesAndEnds) {
  AudioSource& horn = play("Car", "horn");
  EXPECT_NEAR(horn.clip().length, 0.8f, 1e-3f);
  // Nothing is rendered here: game time alone runs past 0.8 s and ends the source.
  t.seconds(1);
  EXPECT_FALSE(horn.isPlaying());
  EXPECT_TRUE(listener().sources().empty());
}

TEST_F(SoundDeviceTest, LoopingClipSoundsPastItsEnd) {
  AudioSource& engine = source("Engine", "engine_loop");
  engine.loop = true;
  engine.Play();
  t.frames(1);
  // 1.5 s, half a clip beyond the point where a single play would end.
  render(kRate * 3 / 2);  // the clip is 1 s long
  EXPECT_GT(rms(render()), 0.05);
}

TEST_F(SoundDeviceTest, ClosedDeviceLeavesTheGameHeadless) {
  AudioSource& engine = play("Engine", "engine_loop");
  platform::closeSoundDevice(t.world);
  EXPECT_FALSE(platform::hasSoundDevice(t.world));
  // Without a device there is nothing to render, and the result is an empty list rather than
  // silence.
  EXPECT_TRUE(render().empty());
  t.frames(2);
  // Playback state lives in the source, so it outlasts the device.
  EXPECT_TRUE(engine.isPlaying());
}

}  // namespace

namespace {

// Machines without sound (this one, CI) get a warning and stay headless.
TEST(DefaultSoundDeviceTest, OpensOrLeavesTheGameHeadless) {
  testing_support::ServiceWorld t;
  // Either outcome passes, as long as the reported state agrees with it. The checks after the
  // branches hold in both cases.
  if (platform::openSoundDevice(t.world)) {
    EXPECT_TRUE(platform::hasSoundDevice(t.world));
    EXPECT_TRUE(platform::renderSound(t.world, 64).empty());  // only a loopback device renders to memory
  } else {
    EXPECT_FALSE(platform::hasSoundDevice(t.world));
    EXPECT_TRUE(t.log().contains("the game plays silent"));
  }
  AudioSource& s = t.world.createObject("Radio").addComponent<AudioSource>();
  s.setClip(AudioClip{"horn", 0});
  s.Play();
  t.frames(1);
  EXPECT_TRUE(s.isPlaying());
  // playOnAwake is left as it was for this source, so a count of 1 also shows that the frame adds
  // no second start.
  EXPECT_EQ(t.service<AudioListener>().timesPlayed("horn"), 1);
}

}  // namespace
