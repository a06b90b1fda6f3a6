// The driven car's sounds through the loopback sound device: the horn on H,
// the engine's pitch climbing with speed, and a paused listener silent.

#include "platform/racing/car_sounds.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/sound_device.h"
#include "platform/input/input.h"
#include "platform/racing/player_car_input.h"
#include "../audio/sound_test_util.h"
#include "vehicle_track.h"

using namespace vehicle_test;
using testing_support::powerAt;
using testing_support::rms;

namespace {

constexpr int kRate = 44100;
constexpr int kTenth = kRate / 10;

struct HeardCar : DriveTrack {
  HeardCar() {
    EXPECT_TRUE(platform::openLoopbackSoundDevice(world, kRate));
    CarSpec spec;
    spec.playerInput = true;
    load(std::vector<CarSpec>{spec}, 0.2);
    sounds = world.find("Car")->getComponent<CarSounds>();
  }
  std::vector<float> render(int n = kTenth) { return platform::renderSound(world, n); }
  AudioSource* source(const char* name) {
    GameObject* o = world.find(std::string("Car/") + name);
    return o ? o->getComponent<AudioSource>() : nullptr;
  }
  CarSounds* sounds = nullptr;
};

TEST(CarSoundsTest, TheEnginePitchClimbsWithSpeedFromIdleToTop) {
  CarSounds s;
  EXPECT_FLOAT_EQ(s.pitchFor(0, 200, 0), s.idlePitch);
  EXPECT_LT(s.pitchFor(50, 200, 1), s.pitchFor(150, 200, 1));
  EXPECT_LT(s.pitchFor(100, 200, 0), s.pitchFor(100, 200, 1));  // the throttle is heard
  EXPECT_FLOAT_EQ(s.pitchFor(-400, 200, 1), s.topPitch);        // backing up fast, or past the top: held
  EXPECT_FLOAT_EQ(s.pitchFor(100, 0, 0), s.idlePitch);          // no top speed given
}

TEST(CarSoundsTest, TheDrivenCarIsHeardAndItsHornSoundsOnH) {
  HeardCar t;
  ASSERT_NE(t.sounds, nullptr) << "the player's input puts the sounds on its car";
  AudioSource* engine = t.source("Engine Sound");
  AudioSource* horn = t.source("Horn Sound");
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(horn, nullptr);
  t.frames(2, 1.0 / 60);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_NEAR(engine->pitch, t.sounds->idlePitch, 0.05f);

  // Full throttle for two seconds: the revs climb.
  t.world.service<Input>().pressKey(Key::W);
  t.frames(120, 1.0 / 60);
  EXPECT_GT(engine->pitch, t.sounds->idlePitch + 0.2f);
  t.world.service<Input>().releaseKey(Key::W);

  // The engine off: silent, and the horn alone is heard at its tone.
  t.car().KillEngine();
  t.world.service<Input>().pressKey(Key::H);
  t.frames(1, 1.0 / 60);
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_TRUE(horn->isPlaying());
  t.render(kRate / 50);  // past the attack
  const auto mix = t.render();
  EXPECT_GT(powerAt(mix, 440), 100 * powerAt(mix, 500));

  // A paused listener (the pause menu) silences the car.
  t.world.service<AudioListener>().setPaused(true);
  t.frames(1, 1.0 / 60);
  t.render(kRate / 50);
  EXPECT_LT(rms(t.render()), 1e-4f);
  t.world.service<AudioListener>().setPaused(false);

  t.world.service<Input>().releaseKey(Key::H);
  t.frames(1, 1.0 / 60);
  EXPECT_FALSE(horn->isPlaying());
}

}  // namespace
