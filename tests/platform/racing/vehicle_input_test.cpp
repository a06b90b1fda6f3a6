// The player's driving: keys, axes and held on-screen buttons into the
// car's inputs, the eased keyboard steering, and nothing written while the
// input is switched off (the AI driver's turn).

#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "platform/racing/player_car_input.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/pointer.h"
#include "vehicle_track.h"

using namespace vehicle_test;

namespace {

// Feeds keys, axes and on-screen buttons to a car that has a PlayerCarInput and checks the values
// that arrive in its VehicleController. PlayerCar loads a track with that one car; a test then
// changes the Input service or sends a pointer event, runs frames of a sixtieth of a second and
// compares through expectInputs. A change in the input shows in the car only after a frame has
// run, while switching the component off lets go at once. Keyboard and button steering is eased,
// so the expected angle depends on how many frames ran.
constexpr double kFrame = 1.0 / 60;

struct PlayerCar : DriveTrack {
  PlayerCar() {
    CarSpec spec;
    spec.playerInput = true;
    load(std::vector<CarSpec>{spec}, 0.2);
    // Looked up after the load, as the car does not exist before it.
    player = world.find("Car")->getComponent<PlayerCarInput>();
  }
  Input& input() { return world.service<Input>(); }
  void frame(int n = 1) { frames(n, kFrame); }
  PlayerCarInput* player = nullptr;
};

// The defaults mean nothing is pressed. Table rows fill the fields in order and leave the rest
// out, so {0, 0, 0, true} is the handbrake alone.
struct Inputs {
  float throttle = 0, brake = 0, steer = 0;
  bool handbrake = false, boost = false;
};

void expectInputs(const VehicleController& c, const Inputs& e) {
  EXPECT_FLOAT_EQ(c.throttleInput, e.throttle);
  EXPECT_FLOAT_EQ(c.brakeInput, e.brake);
  // Eased steering is a sum of small frame steps, so it gets a tolerance where the other values do
  // not.
  EXPECT_NEAR(c.steerInput, e.steer, 1e-4f);
  EXPECT_EQ(c.handbrakeInput, e.handbrake);
  EXPECT_EQ(c.boostInput, e.boost);
}

struct KeyCase {
  const char* what;
  Key key;
  Inputs expect;
};

class VehicleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VehicleKeys, EachKeyWritesItsInput) {
  PlayerCar t;
  t.input().pressKey(GetParam().key);
  t.frame();
  expectInputs(t.car(), GetParam().expect);
}

// Four per second over one frame of 1/60 s is about 0.067, the most a freshly pressed steering key
// can give.
constexpr float kOneFrameOfSteer = 4.0f / 60;  // steerSpeed 4 per second
INSTANTIATE_TEST_SUITE_P(
    Keys, VehicleKeys,
    ::testing::Values(KeyCase{"W", Key::W, {1, 0, 0}}, KeyCase{"Up", Key::UpArrow, {1, 0, 0}}, KeyCase{"S", Key::S, {0, 1, 0}},
                      KeyCase{"Down", Key::DownArrow, {0, 1, 0}}, KeyCase{"D", Key::D, {0, 0, kOneFrameOfSteer}},
                      KeyCase{"Right", Key::RightArrow, {0, 0, kOneFrameOfSteer}}, KeyCase{"A", Key::A, {0, 0, -kOneFrameOfSteer}},
                      KeyCase{"Left", Key::LeftArrow, {0, 0, -kOneFrameOfSteer}}, KeyCase{"Space", Key::Space, {0, 0, 0, true}},
                      KeyCase{"LeftShift", Key::LeftShift, {0, 0, 0, false, true}}),
    [](const auto& p) { return std::string(p.param.what); });

struct AxisCase {
  const char* what;
  const char* axis;
  float value;
  Key alsoHeld;
  Inputs expect;
};

class VehicleAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(VehicleAxes, AxesDriveTooAndTheLargerOfKeyAndAxisWins) {
  PlayerCar t;
  t.input().setAxis(GetParam().axis, GetParam().value);
  // Key::None marks a row that tests the axis alone. Where a key is held too, one frame is enough
  // to decide: key A has eased only to -0.067, so a stick at 0.5 wins.
  if (GetParam().alsoHeld != Key::None) t.input().pressKey(GetParam().alsoHeld);
  t.frame();
  expectInputs(t.car(), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleAxes,
    ::testing::Values(AxisCase{"ForwardIsThrottle", "Vertical", 0.6f, Key::None, {0.6f, 0, 0}},
                      AxisCase{"BackIsBrake", "Vertical", -0.4f, Key::None, {0, 0.4f, 0}},
                      AxisCase{"BeyondTheStopIsFull", "Vertical", 3, Key::None, {1, 0, 0}},
                      AxisCase{"Sideways", "Horizontal", -0.7f, Key::None, {0, 0, -0.7f}},
                      AxisCase{"StickOverAnEasingKey", "Horizontal", 0.5f, Key::A, {0, 0, 0.5f}},
                      AxisCase{"KeyOverAGentleStick", "Vertical", 0.3f, Key::W, {1, 0, 0}},
                      AxisCase{"BrakeKeyWithStickForward", "Vertical", 0.8f, Key::S, {0.8f, 1, 0}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(VehicleKeys, KeyboardSteeringEasesInAndComesBackFaster) {
  PlayerCar t;
  VehicleController& c = t.car();
  t.input().pressKey(Key::D);
  t.frame(15);  // a quarter second at 4 per second: full lock
  EXPECT_FLOAT_EQ(c.steerInput, 1);
  t.input().releaseKey(Key::D);
  t.frame(5);  // back at 6 per second
  // Five frames at 6 per second take off 5 * 6 / 60 = 0.5 from full lock.
  EXPECT_NEAR(c.steerInput, 0.5f, 1e-4f);
  t.frame(5);
  EXPECT_FLOAT_EQ(c.steerInput, 0);
  // Straight over to the other side: back to the middle fast, then eased out.
  t.input().pressKey(Key::D);
  t.frame(15);
  t.input().releaseKey(Key::D);
  t.input().pressKey(Key::A);
  // Going from 1 back to the middle at 6 per second takes exactly these ten frames; the left turn
  // has not begun yet.
  t.frame(10);
  EXPECT_NEAR(c.steerInput, 0, 1e-4f);
  t.frame(3);
  // Past the middle the slower rate applies again: 3 * 4 / 60 = 0.2 to the left.
  EXPECT_NEAR(c.steerInput, -0.2f, 1e-4f);
}

// On-screen buttons -----------------------------------------------------------------------

struct ButtonCase {
  const char* what;
  // A pointer to member, so that one test body can fill a different button slot of the
  // PlayerCarInput in each row.
  Ref<HoldButton> PlayerCarInput::*slot;
  Inputs expect;
};

class VehicleButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(VehicleButtons, HoldingAButtonDrivesUntilLetGo) {
  PlayerCar t;
  GameObject& b = t.world.createObject(GetParam().what);
  t.player->*(GetParam().slot) = &b.addComponent<HoldButton>();
  sendPointerEvent(b, PointerEvent::Down, PointerData{3});
  t.frame();
  expectInputs(t.car(), GetParam().expect);
  sendPointerEvent(b, PointerEvent::Up, PointerData{3});
  t.frame(20);  // steering has eased back by now
  expectInputs(t.car(), Inputs{});
}

INSTANTIATE_TEST_SUITE_P(Cases, VehicleButtons,
                         ::testing::Values(ButtonCase{"Gas", &PlayerCarInput::gasButton, {1, 0, 0}},
                                           ButtonCase{"Brake", &PlayerCarInput::brakeButton, {0, 1, 0}},
                                           ButtonCase{"Left", &PlayerCarInput::leftButton, {0, 0, -kOneFrameOfSteer}},
                                           ButtonCase{"Right", &PlayerCarInput::rightButton, {0, 0, kOneFrameOfSteer}},
                                           ButtonCase{"Nitro", &PlayerCarInput::nitroButton, {0, 0, 0, false, true}}),
                         [](const auto& p) { return std::string(p.param.what); });

// Switched off ------------------------------------------------------------------------------

TEST(VehiclePlayerInput, SwitchedOffItLetsGoOnceAndThenWritesNothing) {
  PlayerCar t;
  VehicleController& c = t.car();
  t.input().pressKey(Key::W);
  t.input().pressKey(Key::D);
  t.input().pressKey(Key::LeftShift);
  t.frame(5);
  t.player->setEnabled(false);
  // No frame runs in between, so the inputs have to be cleared by the switching off itself.
  expectInputs(c, Inputs{});
  // Whoever drives now (the AI) writes the inputs; the held keys change nothing.
  c.throttleInput = 0.3f;
  c.steerInput = -0.2f;
  t.frame(30);
  expectInputs(c, Inputs{0.3f, 0, -0.2f});
  // The keys have been held down all along, so one frame is enough to bring them back without a
  // new press.
  t.player->setEnabled(true);
  t.frame();
  EXPECT_FLOAT_EQ(c.throttleInput, 1);
  EXPECT_TRUE(c.boostInput);
}

TEST(VehiclePlayerInput, ThePlayerDrivesTheCarWithTheKeys) {
  PlayerCar t;
  VehicleController& c = t.car();
  t.input().pressKey(Key::W);
  t.seconds(3);
  EXPECT_GT(c.speed(), 20);
  t.input().releaseKey(Key::W);
  t.input().pressKey(Key::S);
  // Long enough both to stop from over 20 km/h and to start backing up.
  t.seconds(3);
  EXPECT_LT(c.speed(), 0) << "held at a standstill the brake backs the car up";
}

}  // namespace
