// Steering and grip: which way the car turns, how much lock is left at
// speed, what the steer assists and the handling presets do to a slide,
// and the wheels' pictures following the wheel model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vehicle_track.h"

using namespace vehicle_test;

namespace {

float heading(const VehicleController& c) {
  const Vec3 f = c.transform().forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

struct Turn {
  const char* what;
  float steer;
  int side;  // -1 left, 0 straight, 1 right
};

class VehicleSteering : public ::testing::TestWithParam<Turn> {};

TEST_P(VehicleSteering, TheCarGoesWhereTheWheelsPoint) {
  DriveTrack t;
  t.load(CarSpec{});
  VehicleController& c = t.car();
  t.body().setVelocity(c.transform().forward() * (50 / 3.6f));
  c.throttleInput = 0.3f;
  c.steerInput = GetParam().steer;
  t.seconds(1.5);
  const float x = c.transform().position().x;
  const float turned = heading(c);
  switch (GetParam().side) {
    case 0:
      EXPECT_NEAR(x, 0, 0.2f);
      EXPECT_NEAR(turned, 0, 1);
      break;
    default:
      EXPECT_GT(x * GetParam().side, 3);
      EXPECT_GT(turned * GetParam().side, 30);
  }
  EXPECT_EQ(c.groundedWheels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, VehicleSteering,
                         ::testing::Values(Turn{"Right", 1, 1}, Turn{"Left", -1, -1}, Turn{"HalfRight", 0.5f, 1},
                                           Turn{"Straight", 0, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(VehicleSteering, LessLockIsLeftAtSpeed) {
  // The front wheels' pictures show the angle they steer at.
  auto lockAt = [](float kmh) {
    DriveTrack t;
    t.load(CarSpec{});
    VehicleController& c = t.car();
    t.body().setVelocity(c.transform().forward() * (kmh / 3.6f));
    c.steerInput = 1;
    t.steps(1);
    const Vec3 axle = c.frontLeftWheel->transform().localRotation() * kRight;  // the spin leaves it alone
    return std::atan2(-axle.z, axle.x) * kRad2Deg;
  };
  const float slow = lockAt(15), fast = lockAt(150);
  EXPECT_NEAR(slow, 35 - 30 * 15 / 160.0f, 1.0f);  // the balanced preset: 35° falling to 5° at 160 km/h
  EXPECT_NEAR(fast, 35 - 30 * 150 / 160.0f, 1.0f);
}

// Slides ----------------------------------------------------------------------------

struct Slide {
  float mean = 0, peak = 0;  // |slip angle| in degrees
};

// A handbrake turn at 90 km/h: full lock, the handbrake pulled for 0.6 s, then held steering.
Slide handbrakeTurn(const char* preset, float assists) {
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"behavior", preset}, {"steerHelperAngularVelStrength", assists}, {"steerHelperLinearVelStrength", assists}}});
  VehicleController& c = t.car();
  t.body().setVelocity(c.transform().forward() * 25.0f);
  c.throttleInput = 0.5f;
  c.steerInput = 1;
  Slide s;
  for (int i = 0; i < 150; ++i) {
    c.handbrakeInput = i < 30;
    t.steps(1);
    s.mean += std::fabs(c.slipAngle()) / 150;
    s.peak = std::max(s.peak, std::fabs(c.slipAngle()));
  }
  return s;
}

// A full-lock turn at full throttle from `kmh`, measured after its first second.
Slide powerTurn(const char* preset, float kmh) {
  DriveTrack t;
  t.load(CarSpec{"Car", 0, {{"behavior", preset}}});
  VehicleController& c = t.car();
  t.body().setVelocity(c.transform().forward() * (kmh / 3.6f));
  c.throttleInput = 1;
  c.steerInput = 1;
  t.seconds(1);
  Slide s;
  for (int i = 0; i < 100; ++i) {
    t.steps(1);
    s.mean += std::fabs(c.slipAngle()) / 100;
    s.peak = std::max(s.peak, std::fabs(c.slipAngle()));
  }
  return s;
}

class VehicleAssists : public ::testing::TestWithParam<const char*> {};

TEST_P(VehicleAssists, SteerAssistsHoldASlideInLine) {
  const Slide without = handbrakeTurn(GetParam(), 0);
  const Slide weak = handbrakeTurn(GetParam(), 0.2f);
  const Slide full = handbrakeTurn(GetParam(), 1);
  EXPECT_GT(without.peak, 30) << "the handbrake turn did not slide";
  EXPECT_LT(weak.mean, without.mean * 0.8f);
  EXPECT_LT(full.mean, weak.mean * 0.8f);
  EXPECT_LT(full.peak, 15);
}

INSTANTIATE_TEST_SUITE_P(Presets, VehicleAssists, ::testing::Values("comfort", "balanced", "drift", "sport"));

TEST(VehiclePresets, TheDriftPresetSlidesMoreThanComfort) {
  for (float kmh : {80.0f, 120.0f}) {
    SCOPED_TRACE(kmh);
    const Slide comfort = powerTurn("comfort", kmh);
    const Slide drift = powerTurn("drift", kmh);
    EXPECT_GT(drift.mean, comfort.mean * 2);
    EXPECT_LT(comfort.peak, 8);
  }
}

// The wheels' pictures -----------------------------------------------------------------

TEST(VehicleWheels, WheelsSitOnTheGroundAndSpinWithTheCar) {
  DriveTrack t;
  t.load(CarSpec{});
  VehicleController& c = t.car();
  GameObject& rear = *c.rearRightWheel;
  // At rest each wheel sits where the template put it (the car rests at mid-travel).
  EXPECT_NEAR(rear.transform().localPosition().y, 0.35f, 0.03f);
  for (const VehicleWheel& w : c.wheels()) EXPECT_TRUE(w.grounded);
  c.throttleInput = 1;
  t.seconds(2);
  const VehicleWheel& rr = c.wheels()[3];
  EXPECT_NEAR(rr.spinRate, rr.forwardSpeed / 0.35f, 0.01f);
  EXPECT_GT(rr.spinRate, 10);
  // Turned about its axle, not steered.
  const Quat q = rear.transform().localRotation();
  EXPECT_NEAR((q * kRight).x, 1, 1e-4f);
  const float shown = std::atan2(-(q * kForward).y, (q * kForward).z);
  EXPECT_NEAR(std::remainder(shown - rr.spin, 6.2831853f), 0, 1e-3f);
}

TEST(VehicleWheels, ACarWithoutWheelsSaysSoAndStaysPut) {
  DriveTrack t;
  t.load(std::vector<CarSpec>{});
  GameObject& box = t.world.createObject("Crate");
  box.transform().setPosition({0, 1, 0});
  box.addComponent<BoxCollider>().size = {1.8f, 1.1f, 4.4f};
  box.addComponent<Rigidbody>().setMass(1000);
  VehicleController& c = box.addComponent<VehicleController>();
  c.engineRunning = true;
  c.throttleInput = 1;
  t.seconds(2);
  EXPECT_TRUE(t.log().contains("no wheel at Wheels/FrontLeft, Wheels/FrontRight, Wheels/RearLeft, Wheels/RearRight"));
  EXPECT_TRUE(t.log().contains("'Crate'"));
  EXPECT_NEAR(c.speed(), 0, 0.5f);
}

}  // namespace
