// Horns chosen per car in the garage and sounded from the race's button, the
// high beam held by its button, and the bomb mode's siren.

#include "customisation/horns_and_sirens.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/sound_test_util.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"
#include "platform/ui/pointer.h"
#include "support/test_world.h"

using platform::GameObject;

namespace {

// The registry naming "Roadster" as the player's car, a garage horn panel
// with three horns and their ticks, and a race horn button with eight.
constexpr const char* kScene = R"({"objects": [
  {"name": "Roadster", "components": [{"type": "VehicleController"}]},
  {"name": "Registry", "components": [{"type": "VehicleSceneManager", "activePlayerVehicle": "Roadster"}]},
  {"name": "HornPanel", "components": [{"type": "AudioSource", "playOnAwake": false},
    {"type": "TuneHorn", "HornSounds": ["horn_a", "horn_b", "horn_c"], "Ticks": ["HornPanel/T0", "HornPanel/T1", "HornPanel/T2"]}],
   "children": [{"name": "T0"}, {"name": "T1"}, {"name": "T2"}]},
  {"name": "HornButton", "components": [{"type": "AudioSource", "playOnAwake": false},
    {"type": "ClickHorn", "Horns": ["h0", "h1", "h2", "h3", "h4", "h5", "h6", "h7"]}]},
  {"name": "BeamButton", "components": [{"type": "Horn"}]}]})";

// Loads the scene and runs one frame, so the tests begin with the components already in a running
// world. source() dereferences what it finds without a check, so its path must name an existing
// object that has an AudioSource.
struct Horns : testing_support::TestWorld {
  Horns() { EXPECT_TRUE(loadSceneText("Road", kScene)); frames(1); }
  platform::AudioSource& source(const char* path) { return *world.find(path)->getComponent<platform::AudioSource>(); }
};

// The two waits straddle the one-second mark: the clip is still empty after 0.5 s and set after
// 1.1 s. With nothing stored the button takes h7, the last of its eight horns.
TEST(HornTest, NoStoredHornSoundsTheDefaultOneASecondAfterStart) {
  Horns t;
  t.seconds(0.5);
  EXPECT_TRUE(t.source("HornButton").clip().empty());  // not set yet
  t.seconds(0.6);
  EXPECT_EQ(t.source("HornButton").clip().name, "h7");
  t.world.find("HornButton")->getComponent<game::ClickHorn>()->Clicked();
  EXPECT_TRUE(t.source("HornButton").isPlaying());
}

// Index 2 is the third entry in both lists: horn_c on the garage panel and h2 on the race button.
// The two objects share no reference in the scene, and the choice reaches the button through the
// stored value.
TEST(HornTest, ChoosingAHornPreviewsItTicksItAndTheRaceButtonTakesIt) {
  Horns t;
  t.world.find("HornPanel")->getComponent<game::TuneHorn>()->onHornClicked(2);
  EXPECT_EQ(t.source("HornPanel").clip().name, "horn_c");
  EXPECT_TRUE(t.source("HornPanel").isPlaying());
  // The second argument to find lets it return ticks that are switched off, which a wrong tick is
  // expected to be.
  EXPECT_FALSE(t.world.find("HornPanel/T0", true)->activeSelf());
  EXPECT_FALSE(t.world.find("HornPanel/T1", true)->activeSelf());
  EXPECT_TRUE(t.world.find("HornPanel/T2", true)->activeSelf());
  // The fallback of -1 tells a missing key apart from a stored horn 0. The key is the car's name
  // followed by "horn".
  EXPECT_EQ(t.world.store().GetInt("Roadsterhorn", -1), 2);
  // Calling Set directly reads the store again at once, without waiting out the delay after the
  // start.
  t.world.find("HornButton")->getComponent<game::ClickHorn>()->Set();
  EXPECT_EQ(t.source("HornButton").clip().name, "h2");

  // A stored horn the list does not have: the default one, with a line.
  t.world.store().SetInt("Roadsterhorn", 40);
  t.world.find("HornButton")->getComponent<game::ClickHorn>()->Set();
  EXPECT_EQ(t.source("HornButton").clip().name, "h7");
  EXPECT_TRUE(t.log().contains("ClickHorn: no horn 40"));
}

// Checks the sound that is really mixed, not just the clip's name. The sound device is opened and
// the horn stored before the scene loads, so this test builds its own world instead of using the
// Horns fixture.
TEST(HornTest, TheChosenHornIsWhatTheButtonSounds) {
  testing_support::TestWorld t;
  ASSERT_TRUE(platform::openLoopbackSoundDevice(t.world, 44100));
  t.world.store().SetInt("Roadsterhorn", 2);  // horn_2: 523 and 659 Hz; the default horn_7 is 440 and 554
  ASSERT_TRUE(t.loadSceneText("Road", R"({"objects": [
    {"name": "Roadster", "components": [{"type": "VehicleController"}]},
    {"name": "Registry", "components": [{"type": "VehicleSceneManager", "activePlayerVehicle": "Roadster"}]},
    {"name": "HornButton", "components": [{"type": "AudioSource", "playOnAwake": false},
      {"type": "ClickHorn", "Horns": ["horn_0", "horn_1", "horn_2", "horn_3", "horn_4", "horn_5", "horn_6", "horn_7"]}]}]})"));
  // Goes past the one-second delay, so the stored horn is set before the click.
  t.seconds(1.1);
  t.world.find("HornButton")->getComponent<game::ClickHorn>()->Clicked();
  t.frames(1);
  // 44100 / 50 is 882 frames, or 20 ms, rendered and thrown away so that the measured part is
  // steady.
  platform::renderSound(t.world, 44100 / 50);  // past the attack
  // 4410 frames are a tenth of a second, which separates tones about 10 Hz apart. 520 lies next to
  // the chosen horn's 523 Hz, 440 belongs to the default horn, and 600 to neither, so a wrong horn
  // or plain noise fails one of the two comparisons.
  const auto mix = platform::renderSound(t.world, 4410);
  EXPECT_GT(testing_support::powerAt(mix, 520), 100 * testing_support::powerAt(mix, 440));
  EXPECT_GT(testing_support::powerAt(mix, 520), 100 * testing_support::powerAt(mix, 600));
}

TEST(HornTest, TheBeamButtonHoldsTheHighBeamWhilePressed) {
  Horns t;
  auto* car = t.world.find("Roadster")->getComponent<platform::VehicleController>();
  GameObject& button = *t.world.find("BeamButton");
  platform::sendPointerEvent(button, platform::PointerEvent::Down);
  t.frames(1);
  EXPECT_TRUE(car->highBeamHeadLightsOn);
  // Switching the beam off by hand while the button is still down shows that the button sets it
  // again in each frame, not just once on the press.
  car->highBeamHeadLightsOn = false;  // anything else switching it is overruled every frame
  t.frames(1);
  EXPECT_TRUE(car->highBeamHeadLightsOn);
  platform::sendPointerEvent(button, platform::PointerEvent::Up);
  t.frames(1);
  EXPECT_FALSE(car->highBeamHeadLightsOn);
}

TEST(SirenTest, OnlyTheBombModeSoundsTheSirenAndShowsItsAnimation) {
  // Mode 3 is the bomb mode, 0 and 1 are other modes, and -1 stands for no stored mode at all,
  // since the key is then left unset. Each mode gets a fresh world, so no siren or stored value
  // carries over.
  for (int mode : {3, 0, 1, -1}) {
    SCOPED_TRACE(mode);
    testing_support::TestWorld t;
    if (mode >= 0) t.world.store().SetInt("SelectedModeIndex", mode);
    ASSERT_TRUE(t.loadSceneText("Road", R"({"objects": [
      {"name": "Siren", "tag": "Sirens", "components": [{"type": "AudioSource", "clip": "siren", "loop": true, "playOnAwake": false}]},
      {"name": "Beacon"},
      {"name": "Bomb", "components": [{"type": "Sirens", "AnimSiren": "Beacon"}]}]})"));
    t.frames(1);
    const bool bomb = mode == 3;
    EXPECT_EQ(t.world.find("Siren")->getComponent<platform::AudioSource>()->isPlaying(), bomb);
    // The beacon is expected to be inactive in three of the four runs, so the lookup has to
    // include inactive objects.
    EXPECT_EQ(t.world.find("Beacon", true)->activeSelf(), bomb);
  }
}

// The bomb mode's light bar on the player's car: on the middle of the roof
// of a body made by code, or over the middle of a car without one, and it
// goes along as the car drives and turns.
TEST(SirenTest, TheBombModesLightBarRidesOnThePlayersRoof) {
  struct Case {
    const char* name;
    const char* body;
    platform::Vec3 onCar;  // where the bar sits in the car's own frame
  };
  const Case cases[] = {
      {"body made by code", R"(, "children": [{"name": "Body", "components": [{"type": "CarBody", "length": 4,
        "roofHeight": 1.4, "roofFrontAt": 0.45, "roofBackAt": 0.75}]}])",
       {0, 1.46f, -0.4f}},
      {"no body", "", {0, 1.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld t;
    t.world.store().SetInt("SelectedModeIndex", 3);
    ASSERT_TRUE(t.loadSceneText("Road", std::string(R"({"objects": [
      {"name": "Car", "position": [10, 0, 5], "components": [{"type": "VehicleController"}])") + c.body + R"(},
      {"name": "Registry", "components": [{"type": "VehicleSceneManager", "activePlayerVehicle": "Car"}]},
      {"name": "Beacon", "position": [0, 20, 0]},
      {"name": "Bomb", "components": [{"type": "Sirens", "AnimSiren": "Beacon"}]}]})"));
    t.frames(1);
    GameObject& car = *t.world.find("Car");
    const GameObject& bar = *t.world.find("Beacon", true);
    for (float turn : {0.0f, 90.0f}) {
      car.transform().setPosition({10 + turn, 0, 5});
      car.transform().setRotation(platform::eulerDegrees(0, turn, 0));
      t.frames(1);
      EXPECT_LT(glm::distance(bar.transform().position(), car.transform().transformPoint(c.onCar)), 0.01f) << turn;
      EXPECT_GT(std::abs(glm::dot(bar.transform().rotation(), car.transform().rotation())), 0.9999f) << turn;
    }
  }
}

}  // namespace
