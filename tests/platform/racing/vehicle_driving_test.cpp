// The car on a straight road: top speed, acceleration, brakes, reverse, the
// engine and control switches, nitro and turbo, and the same race twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle_track.h"

using namespace vehicle_test;

namespace {

// Drives cars with chosen component values and holds the measured speed, distance, heading and
// nitro level against limits. A test loads a DriveTrack from a CarSpec, sets the controller's
// inputs or the body's velocity, lets time pass and reads the controller back. Inputs stay as set
// until a test changes them. Where values are compared with each other, each one gets a fresh
// track, so nothing carries over from the run before. headingChange is measured from +z in
// degrees, which is why x comes first in atan2: 0 is straight on and a turn towards +x is
// positive.
float headingChange(const VehicleController& c) {
  const Vec3 f = c.transform().forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

// Top speed ------------------------------------------------------------------------

class VehicleTopSpeed : public ::testing::TestWithParam<float> {};

TEST_P(VehicleTopSpeed, FullThrottleReachesTheTopSpeedAndHoldsIt) {
  const float top = GetParam();
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"maxspeed", top}, {"maxEngineTorque", 700}}});
  VehicleController& c = t.car();
  ASSERT_GT(t.timeTo(c, top * 0.97f, 40), 0) << "never came near its top speed";
  // The wait above ends at 97% of the top speed, so the car gets two more seconds to close the
  // rest before sampling begins.
  t.seconds(2);
  // Both start beyond any real speed, so the first sample replaces them.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 250; ++i) {
    t.steps(1);
    lowest = std::min(lowest, c.speed());
    highest = std::max(highest, c.speed());
  }
  // The lower limit scales with the speed and the upper one does not: at 200 km/h the car has to
  // stay between 197 and 200.5.
  EXPECT_GT(lowest, top * 0.985f);
  EXPECT_LT(highest, top + 0.5f);
  EXPECT_NEAR(c.transform().position().x, 0, 1.0f) << "a straight run drifted sideways";
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehicleTopSpeed, ::testing::Values(120.0f, 200.0f, 280.0f));

// Engine and brakes ------------------------------------------------------------------

TEST(VehicleAcceleration, MoreTorqueReachesHundredSooner) {
  std::vector<double> times;
  for (float torque : {250.0f, 400.0f, 600.0f}) {
    DriveTrack t;
    t.load(CarSpec{"Car", 0, {{"maxEngineTorque", torque}}});
    times.push_back(t.timeTo(t.car(), 100));
    ASSERT_GT(times.back(), 0) << torque << " Nm never reached 100 km/h";
  }
  // Torque goes up 1.6 times and then 1.5 times, while the time has to differ by a factor of only
  // 1.2 at each step.
  EXPECT_GT(times[0], times[1] * 1.2);
  EXPECT_GT(times[1], times[2] * 1.2);
  // A family car's figure: neither a rocket nor a tractor.
  EXPECT_GT(times[1], 6);
  EXPECT_LT(times[1], 15);
}

TEST(VehicleAcceleration, TurboAddsTorque) {
  double times[2];
  for (bool turbo : {false, true}) {
    DriveTrack t;
    t.load(CarSpec{"Car", 0, {{"useTurbo", turbo}}});
    // The bool serves as the index: false fills times[0], true fills times[1].
    times[turbo] = t.timeTo(t.car(), 100);
  }
  ASSERT_GT(times[0], 0);
  EXPECT_LT(times[1], times[0] * 0.9);
}

TEST(VehicleBrakes, MoreBrakeTorqueStopsShorterAndStraight) {
  std::vector<float> distances;
  for (float brake : {800.0f, 1600.0f, 2400.0f}) {
    DriveTrack t;
    t.load(CarSpec{"Car", 0, {{"brakeTorque", brake}}});
    VehicleController& c = t.car();
    distances.push_back(t.stoppingDistance(c, 100));
    EXPECT_LT(std::fabs(c.speed()), 1) << brake << " Nm did not stop the car";
    EXPECT_NEAR(c.transform().position().x, 0, 0.5f);
    EXPECT_NEAR(headingChange(c), 0, 2);
  }
  // Twice the brake torque has to shorten the stop by a factor of at least 1.3, and the next 1.5
  // times by at least 1.2.
  EXPECT_GT(distances[0], distances[1] * 1.3f);
  EXPECT_GT(distances[1], distances[2] * 1.2f);
  EXPECT_LT(distances[2], 60);
}

TEST(VehicleBrakes, HeldAtAStandstillTheBrakeBacksUpAndTheThrottleDrivesOnAgain) {
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"maxReverseSpeed", 25}}});
  VehicleController& c = t.car();
  c.brakeInput = 1;
  t.seconds(6);
  EXPECT_TRUE(c.reversing());
  // Speed is signed, so backing up reads as negative; the limit of 25 shows as about -25.
  EXPECT_LT(c.speed(), -20);
  EXPECT_GT(c.speed(), -25.5f);
  EXPECT_LT(c.transform().position().z, -10);
  // The throttle brakes the backing car first, then drives it forward.
  c.brakeInput = 0;
  c.throttleInput = 1;
  t.seconds(4);
  EXPECT_FALSE(c.reversing());
  EXPECT_GT(c.speed(), 20);
}

// What holds the car back -------------------------------------------------------------

struct Held {
  const char* what;
  bool engineRunning;
  bool canControl;
  float startKmh;
  float brakeHold;
  // Both ends matter: a car set rolling at 60 with the engine off must still be above 40, so it
  // was not braked to a stop, and below 59, so it did lose speed.
  float minKmh, maxKmh;  // the speed two seconds on
};

class VehicleWithoutDrive : public ::testing::TestWithParam<Held> {};

TEST_P(VehicleWithoutDrive, ThrottleSteerAndBrakeDoOnlyWhatTheCarAllows) {
  const Held& h = GetParam();
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"engineRunning", h.engineRunning}, {"canControl", h.canControl}, {"brakeHold", h.brakeHold}}});
  VehicleController& c = t.car();
  // The speed is given to the body directly, as a car without engine or control could not reach it
  // by itself; 60 km/h is 16.7 m/s.
  t.body().setVelocity(c.transform().forward() * (h.startKmh / 3.6f));
  c.throttleInput = 1;
  c.steerInput = 1;
  c.boostInput = true;
  if (!h.canControl) c.brakeInput = 1;  // ignored too
  t.seconds(2);
  EXPECT_GE(c.speed(), h.minKmh);
  EXPECT_LE(c.speed(), h.maxKmh);
  // With the engine off but control left, the car may still steer, so its heading is not checked.
  if (!h.canControl) {
    EXPECT_NEAR(headingChange(c), 0, 1) << "steered without control";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleWithoutDrive,
    ::testing::Values(Held{"EngineOffStaysPut", false, true, 0, 0, -0.5f, 0.5f},
                      Held{"NoControlStaysPut", true, false, 0, 0, -0.5f, 0.5f},
                      Held{"EngineOffRollsOnAndSlows", false, true, 60, 0, 40, 59},
                      Held{"NoControlRollsStraight", true, false, 60, 0, 45, 60},
                      Held{"BrakeHoldStopsARollingCar", true, false, 60, 1, -0.5f, 0.5f}),
    [](const auto& p) { return std::string(p.param.what); });

// Nitro ----------------------------------------------------------------------------------

TEST(VehicleNitro, HeldItPassesTheTopSpeedAndDrainsTheTankWhichRefillsAfter) {
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"maxspeed", 150}, {"maxEngineTorque", 600}, {"useNOS", true}, {"nitroTopSpeedBonus", 40},
                            {"nitroCapacity", 5}, {"nitroRefillTime", 10}}});
  VehicleController& c = t.car();
  ASSERT_GT(t.timeTo(c, 148), 0);
  t.seconds(1);
  EXPECT_LT(c.speed(), 150.5f);
  EXPECT_FLOAT_EQ(c.nitroLevel(), 1);

  c.boostInput = true;
  t.seconds(3);
  EXPECT_TRUE(c.nitroActive());
  EXPECT_GT(c.speed(), 165);
  // Three of the five seconds in the tank are used: 1 - 3 / 5 = 0.4.
  EXPECT_NEAR(c.nitroLevel(), 0.4f, 0.02f);

  // Empty: the boost is over, and held on an empty tank it does not refill.
  t.seconds(2.1);
  EXPECT_FALSE(c.nitroActive());
  EXPECT_FLOAT_EQ(c.nitroLevel(), 0);
  const float boosted = c.speed();
  t.seconds(2);
  EXPECT_FLOAT_EQ(c.nitroLevel(), 0);
  EXPECT_LT(c.speed(), boosted - 2) << "the engine kept the boosted speed";

  c.boostInput = false;
  // The refill takes ten seconds from empty, so five give half a tank.
  t.seconds(5);
  EXPECT_NEAR(c.nitroLevel(), 0.5f, 0.02f);
  // Five more seconds would fill the tank; the rest gives the car time to settle at its normal top
  // speed again.
  t.seconds(25);
  EXPECT_FLOAT_EQ(c.nitroLevel(), 1);
  EXPECT_LT(c.speed(), 150.5f);
}

TEST(VehicleNitro, WithoutNitroFittedTheButtonDoesNothing) {
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"maxspeed", 150}, {"maxEngineTorque", 600}}});
  VehicleController& c = t.car();
  c.boostInput = true;
  ASSERT_GT(t.timeTo(c, 148), 0);
  t.seconds(3);
  EXPECT_FALSE(c.nitroActive());
  EXPECT_LT(c.speed(), 150.5f);
}

// The same race twice ---------------------------------------------------------------------

TEST(VehicleReplay, SameInputsGiveTheSameRaceFigureForFigure) {
  auto drive = [](DriveTrack& t) {
    t.load(std::vector<CarSpec>{CarSpec{"Car", 0, {{"useNOS", true}}}, CarSpec{"Other", 6, {{"behavior", "drift"}}}});
    VehicleController& c = t.car();
    VehicleController& other = t.car("Other");
    // The inputs depend on the step number alone, so both runs get the same ones. The handbrake is
    // on for the first 20 of every 200 steps, and the boost is held from step 401 on.
    for (int i = 0; i < 900; ++i) {
      c.throttleInput = other.throttleInput = 1;
      c.steerInput = std::sin(i * 0.02f);
      other.steerInput = -c.steerInput;
      c.handbrakeInput = i % 200 < 20;
      c.boostInput = i > 400;
      t.steps(1);
    }
    return std::vector<Vec3>{c.transform().position(), c.transform().eulerAngles(), other.transform().position(),
                             t.body().velocity()};
  };
  DriveTrack a, b;
  const auto first = drive(a);
  const auto second = drive(b);
  ASSERT_GT(glm::length(first[0]), 50) << "the car did not go anywhere";
  // Compared for exact equality and not within a tolerance, since any drift between the runs
  // counts as a failure.
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x) << i;
    EXPECT_EQ(first[i].y, second[i].y) << i;
    EXPECT_EQ(first[i].z, second[i].z) << i;
  }
}

}  // namespace
