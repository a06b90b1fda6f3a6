// The radio's tracks and volume, the looping track, and the cabin and
// outside sounds following the garage and the driving camera.

#include "driving/RadioScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/keys.h"
#include "support/test_world.h"

using platform::GameObject;

namespace {

// The speaker's own volume in the scene is 0.9; the radio plays at the
// stored music volume (`musicVolume`, nothing stored when empty).
struct Radio : testing_support::TestWorld {
  // The volume is stored before the scene loads, because the radio takes it up when it starts. The
  // track count sets the length of both lists: 2 gives clips "track0" and "track1" with the names
  // "Track 0" and "Track 1".
  explicit Radio(std::optional<float> musicVolume = 0.5f, int tracks = 3) {
    if (musicVolume) store().SetFloat(game::kMusicVolume, *musicVolume);
    std::string clips, names;
    for (int k = 0; k < tracks; ++k) {
      clips += std::string(k ? ", " : "") + "\"track" + std::to_string(k) + "\"";
      names += std::string(k ? ", " : "") + "\"Track " + std::to_string(k) + "\"";
    }
    // The speaker does not play on awake, so any playing comes from the radio, which is set to
    // play on start.
    EXPECT_TRUE(loadSceneText("Road", R"({"objects": [
      {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.9}]},
      {"name": "Name", "components": [{"type": "Text"}]},
      {"name": "Volume", "components": [{"type": "Text"}]},
      {"name": "PlayButton", "components": [{"type": "Image"}]},
      {"name": "Radio", "components": [{"type": "RadioScript", "Nasheeds": [)" + clips + R"(], "NasheedsName": [)" + names +
                                     R"(], "Player": "Speaker", "NasheedNameText": "Name", "VolumeText": "Volume",
        "Pauser": "PlayButton", "Pause": "icons/pause", "Resume": "icons/play", "PlayingOnStart": true}]}]})"));
    frames(1);
    radio = world.find("Radio")->getComponent<game::RadioScript>();
    speaker = world.find("Speaker")->getComponent<platform::AudioSource>();
  }
  // The path must name an active object with a Text, as neither lookup is checked for null.
  std::string text(const char* path) { return world.find(path)->getComponent<platform::Text>()->text; }
  game::RadioScript* radio = nullptr;
  platform::AudioSource* speaker = nullptr;
};

// Each seed is set after the fixture has started the radio, so Start is called again to draw a
// track from that seed. Over forty seeds the set must be exactly 0 and 1: index 2, the last of
// three, is not drawn, and both others do turn up.
TEST(RadioTest, TheFirstTrackIsNeverTheLastAndNextAndPrevWrapAround) {
  std::set<int> first;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Radio t;
    t.world.random().seed(seed);
    t.radio->Start();
    first.insert(t.radio->i);
  }
  EXPECT_EQ(first, (std::set<int>{0, 1}));

  Radio t;
  EXPECT_TRUE(t.speaker->isPlaying());
  // Setting the index by hand makes the wrap independent of the random start: Next goes from 2 to
  // 0, and Prev from 0 back to 2.
  t.radio->i = 2;
  t.radio->Next();
  EXPECT_EQ(t.radio->i, 0);
  EXPECT_EQ(t.speaker->clip().name, "track0");
  EXPECT_EQ(t.text("Name"), "Track 0");
  t.radio->Prev();
  EXPECT_EQ(t.radio->i, 2);
  EXPECT_EQ(t.text("Name"), "Track 2");

  // Leaving out the last track would leave nothing to draw from a list of one, so index 0 must
  // still be chosen.
  Radio single(0.5f, 1);
  EXPECT_EQ(single.radio->i, 0);
}

// The flag `play` tells what the next press does: false pauses, true resumes. Next starts the
// speaker without touching the flag, so the press after it takes the resuming branch, shows the
// pause picture and sets the flag back to false.
TEST(RadioTest, PlayResumeSwapsThePictureAndTheTrackButtonsPlayEvenWhenPaused) {
  Radio t;
  t.radio->PlayResume();  // play is false while playing: pause
  EXPECT_TRUE(t.speaker->isPaused());
  EXPECT_EQ(t.world.find("PlayButton")->getComponent<platform::Image>()->sprite.name, "icons/play");
  t.radio->Next();
  EXPECT_TRUE(t.speaker->isPlaying());
  EXPECT_TRUE(t.radio->play);  // left as it was
  t.radio->PlayResume();
  EXPECT_EQ(t.world.find("PlayButton")->getComponent<platform::Image>()->sprite.name, "icons/pause");
  EXPECT_FALSE(t.radio->play);
}

// Going up stops at 100%. Going down, a press that would reach zero or less is ignored: 10% stays
// at 10%, and 35% goes to 25%, 15% and 5% and then stays. Zero can therefore be a starting volume
// but is not reached with the button.
TEST(RadioTest, VolumeStepsInTenthsShownAsAPercentage) {
  struct Case {
    float start;
    bool up;
    std::vector<std::string> shown;  // after each press
  };
  const Case cases[] = {
      {0, true, {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%", "100%"}},
      {1, false, {"90%", "80%", "70%", "60%", "50%", "40%", "30%", "20%", "10%", "10%", "10%"}},
      {0.35f, false, {"25%", "15%", "5%", "5%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Radio t(c.start);
    EXPECT_EQ(t.text("Volume"), game::RadioScript::volumeText(c.start));
    for (const std::string& want : c.shown) {
      c.up ? t.radio->VolumeUp() : t.radio->VolumeDown();
      EXPECT_EQ(t.text("Volume"), want);
    }
  }
  // 0.35f is held slightly below 0.35, so the percentage has to be rounded, not cut off. 0.125 is
  // exact in binary, which makes 12.5 a true tie.
  EXPECT_EQ(game::RadioScript::volumeText(0.35f), "35%");
  EXPECT_EQ(game::RadioScript::volumeText(0.125f), "12%");  // a half goes to the even neighbour
}

// A stored value from 0 to 1 is used as it is, zero included. With nothing stored the radio falls
// back to 0.35 silently; 7 and -0.5 fall back too, but leave a log line. The scene's 0.9 is
// replaced in every case.
TEST(RadioTest, TheRadioStartsAtTheStoredMusicVolume) {
  struct Case {
    std::optional<float> stored;
    float volume;
    const char* shown;
    bool logged;
  };
  const Case cases[] = {{std::nullopt, 0.35f, "35%", false}, {0.8f, 0.8f, "80%", false}, {0, 0, "0%", false},
                        {7, 0.35f, "35%", true}, {-0.5f, 0.35f, "35%", true}};
  for (const Case& c : cases) {
    // The -99 only labels the case with nothing stored in a failure message.
    SCOPED_TRACE(c.stored.value_or(-99));
    Radio t(c.stored);
    EXPECT_FLOAT_EQ(t.speaker->volume(), c.volume);
    EXPECT_EQ(t.text("Volume"), c.shown);
    EXPECT_EQ(t.log().contains("is not a volume from 0 to 1"), c.logged);
  }
}

TEST(InCarSoundTest, ALoopingTrackAndTheCabinSoundsFollowTheSceneAndTheCamera) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("MainMenu", R"({"objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "NasheedPlayer", "Nasheeds": ["a", "b"]}]},
    {"name": "Outside"}, {"name": "Cabin"},
    {"name": "Sounds", "components": [{"type": "RESLoader", "exter": "Outside", "inter": "Cabin"}]}]})"));
  t.frames(1);
  auto* music = t.world.find("Music")->getComponent<platform::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  // The second argument lets the lookup find inactive objects too, which the later scene needs,
  // where Outside starts switched off.
  GameObject* outside = t.world.find("Outside", true);
  // The two waits bracket the delay: the outside sound is still on after about 0.1 seconds and off
  // after about 0.3.
  t.seconds(0.1);
  EXPECT_TRUE(outside->activeSelf());
  t.seconds(0.2);
  EXPECT_FALSE(outside->activeSelf());  // quiet in the garage
  auto* sounds = t.world.find("Sounds")->getComponent<game::RESLoader>();
  sounds->startsound();
  EXPECT_FALSE(outside->activeSelf());  // and not back while there

  ASSERT_TRUE(t.loadSceneText("CityMap", R"({"objects": [
    {"name": "Camera", "tag": "ZPT_Camera", "components": [{"type": "KX_CarCamera"}]},
    {"name": "Outside", "active": false}, {"name": "Cabin"},
    {"name": "Sounds", "components": [{"type": "RESLoader", "exter": "Outside", "inter": "Cabin"}]}]})"));
  // Waits as long as the garage needed to silence the outside sound, so a late switch would show
  // in the checks below. The pointers are then fetched again, since they belonged to the scene
  // just replaced.
  t.seconds(0.3);
  sounds = t.world.find("Sounds")->getComponent<game::RESLoader>();
  outside = t.world.find("Outside", true);
  GameObject* cabin = t.world.find("Cabin", true);
  sounds->startsound();
  EXPECT_TRUE(outside->activeSelf());
  sounds->checksound();  // the first view
  EXPECT_TRUE(cabin->activeSelf());
  EXPECT_FALSE(outside->activeSelf());
  // Changing the mode and calling checksound again must swap the two objects, so the choice
  // depends on the camera's mode at the time of the call.
  t.world.find("Camera")->getComponent<platform::KX_CarCamera>()->cameraMode = platform::CameraMode::FPS;
  sounds->checksound();
  EXPECT_FALSE(cabin->activeSelf());
  EXPECT_TRUE(outside->activeSelf());
}

}  // namespace
