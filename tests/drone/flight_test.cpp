// The flight model on the stepped clock: hover, climb, tilt, turn, drag,
// collisions, pause and restart, and the propellers' parameter.

#include <gtest/gtest.h>

#include "drone_scene.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

using drone_test::DroneWorld;
using drone_test::droneScene;
using platform::Key;
using platform::Vec3;

namespace {

// Drives a simulated drone through key presses and body velocities, advances the clock by hand,
// and compares the controller's wanted values with what the physics body and transform then do.
// Each test builds its own DroneWorld, whose set-up has already run one 0.02 s frame, so the drone
// starts with a slight fall and not at rest. Key presses take effect only once frames run, through
// fly (seconds) or frames (a count and a frame length). The controller's changeInVelocity is an
// acceleration in m/s², while roll, pitch and yaw are target angles that the transform follows.
constexpr float kG = 9.81f;

TEST(DroneFlight, HoverHoldsAltitudeWithNoInput) {
  DroneWorld w;
  ASSERT_NEAR(w.service<platform::Physics>().gravity().y, -kG, 1e-5);
  // The first frame's step comes before the first update, so gravity
  // alone acts once; after that hover cancels it step for step.
  const Vec3 v0 = w.body().velocity();
  EXPECT_NEAR(v0.y, -kG * DroneWorld::kStep, 1e-4);
  const float y0 = w.position().y;
  w.fly(3);
  EXPECT_NEAR(w.controller().changeInVelocity.x, 0, 1e-6);
  EXPECT_NEAR(w.controller().changeInVelocity.y, kG, 1e-4);
  EXPECT_NEAR(w.controller().changeInVelocity.z, 0, 1e-6);
  EXPECT_NEAR(glm::length(w.body().velocity() - v0), 0, 1e-3);
  // Hover cancels acceleration, not speed already gained, so the drone keeps sinking at 0.1962 m/s
  // and is about 0.59 m lower after 3 s.
  EXPECT_NEAR(w.position().y, y0 + v0.y * 3, 0.01);
}

TEST(DroneFlight, WithoutHoverItFalls) {
  DroneWorld w(droneScene(R"("mass": 1.2, "drag": 0)", R"(, "hover": false)"));
  w.fly(0.5);
  EXPECT_EQ(w.controller().changeInVelocity, Vec3(0, 0, 0));
  EXPECT_NEAR(w.body().velocity().y, -kG * 0.52, 0.01);  // the set-up frame and half a second
  // Falling for 0.52 s covers about ½ × 9.81 × 0.52² = 1.33 m from the height of 5, so a bound of
  // 1.2 leaves some slack.
  EXPECT_LT(w.position().y, 5 - 1.2);
}

// Hover cancels gravity only where the body feels it: without gravity there
// is nothing to cancel, and the drone neither climbs nor falls.
TEST(DroneFlight, WithHoverOnAndGravityOffItHoldsItsHeight) {
  DroneWorld w(droneScene(R"("mass": 1.2, "drag": 0, "useGravity": false)"));
  const float y0 = w.position().y;
  w.fly(2);
  EXPECT_EQ(w.controller().changeInVelocity, Vec3(0, 0, 0));
  EXPECT_NEAR(w.body().velocity().y, 0, 1e-5);
  EXPECT_NEAR(w.position().y, y0, 1e-4);
}

TEST(DroneFlight, ThrottleClimbsAndSinksAlongTheUpAxis) {
  DroneWorld w;
  w.input().pressKey(Key::W);
  w.fly(1);
  EXPECT_NEAR(w.controller().changeInVelocity.y, 50 + kG, 1e-3);
  EXPECT_NEAR(w.body().velocity().y, 50, 1.5);  // 50 m/s² for a second, gravity cancelled
  // Accelerating at 50 m/s² for a second gives ½ × 50 × 1² = 25 m; asking for 20 allows for the
  // stepping and the first frame's fall.
  EXPECT_GT(w.position().y, 5 + 20);

  w.input().releaseKey(Key::W);
  w.input().pressKey(Key::S);
  // One frame is enough because the wanted acceleration follows the keys held now: it becomes 9.81
  // - 50 = -40.19 while the drone is still moving upward.
  w.frames(1, DroneWorld::kStep);
  EXPECT_NEAR(w.controller().changeInVelocity.y, kG - 50, 1e-3);
}

TEST(DroneFlight, MoveTiltsTowardTheWantedAngleWithinTheClamp) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    float roll, pitch;
    Vec3 leans;  // where the drone's up axis leans
  };
  // The diagonal shares 28° between two axes, 28 / √2 ≈ 19.8° each, so roll and pitch taken as a
  // vector still have length 28.
  const float d = 28 / std::sqrt(2.0f);
  const Case cases[] = {
      {"right stick banks right", {Key::RightArrow}, 28, 0, {1, 0, 0}},
      {"left banks left", {Key::LeftArrow}, -28, 0, {-1, 0, 0}},
      {"forward pitches the nose down", {Key::UpArrow}, 0, 28, {0, 0, 1}},
      {"diagonal splits the angle", {Key::UpArrow, Key::RightArrow}, d, d, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the keys and tilt of one case out of the next.
    DroneWorld w;
    for (Key k : c.keys) w.input().pressKey(k);
    float most = 0;
    for (int i = 0; i < 30; ++i) {
      w.frames(1, DroneWorld::kStep);
      // The peak is taken frame by frame, since an overshoot that swung back would not show in the
      // final angle.
      most = std::max(most, platform::angleBetween(w.drone().transform().up(), platform::kUp));
    }
    EXPECT_FLOAT_EQ(w.controller().roll, c.roll) << c.what;
    EXPECT_FLOAT_EQ(w.controller().pitch, c.pitch) << c.what;
    const Vec3 up = w.drone().transform().up();
    // Roll and pitch combine by the product of their cosines: for the diagonal, acos(0.941 ×
    // 0.941) is about 27.7°, slightly under 28.
    const float wanted = glm::degrees(std::acos(std::cos(glm::radians(c.roll)) * std::cos(glm::radians(c.pitch))));
    EXPECT_NEAR(platform::angleBetween(up, platform::kUp), wanted, 0.2) << c.what;
    EXPECT_LE(most, wanted + 0.01f) << c.what << ": it never goes past the wanted angle";
    // Only the sign matters here, so the lean vectors need not have unit length.
    EXPECT_GT(glm::dot(Vec3(up.x, 0, up.z), c.leans), 0) << c.what;
    // The stick accelerates sideways only; hover still cancels gravity exactly.
    EXPECT_NEAR(w.controller().changeInVelocity.y, kG, 1e-4) << c.what;
  }
}

TEST(DroneFlight, AttitudeFollowsByTheStepFraction) {
  DroneWorld w;
  w.input().pressKey(Key::RightArrow);
  w.frames(1, DroneWorld::kStep);  // this frame's step still uses the level attitude
  w.frames(1, DroneWorld::kStep);  // 20 × 0.02 = 0.4 of the way to 28°
  EXPECT_NEAR(platform::angleBetween(w.drone().transform().up(), platform::kUp), 0.4f * 28, 0.05);
  w.input().releaseKey(Key::RightArrow);
  w.fly(1);
  EXPECT_EQ(w.controller().roll, 0);
  EXPECT_NEAR(platform::angleBetween(w.drone().transform().up(), platform::kUp), 0, 0.05);
}

TEST(DroneFlight, RotateTurnsAtTheStatedRate) {
  DroneWorld w;
  w.input().pressKey(Key::D);
  w.fly(1);
  EXPECT_NEAR(w.controller().yaw, 360, 1e-2);
  w.input().releaseKey(Key::D);
  w.input().pressKey(Key::A);
  // 25 frames of 0.02 s are half a second, which at 360° a second takes 180° off the full turn.
  w.frames(25, DroneWorld::kStep);
  EXPECT_NEAR(w.controller().yaw, 180, 1e-2);  // accumulated, never wrapped
  w.input().releaseKey(Key::A);
  // With no key held the target must stay put, while the body gets time to catch up before its
  // heading is read.
  w.fly(0.5);
  EXPECT_NEAR(w.controller().yaw, 180, 1e-2);
  const Vec3 forward = w.drone().transform().forward();
  EXPECT_NEAR(forward.z, -1, 1e-3);  // the body turned round with it
}

TEST(DroneFlight, TheBodysDragSlowsIt) {
  DroneWorld w(droneScene(R"("mass": 1.2, "drag": 0.5)"));
  // Setting the whole velocity also clears the fall left by the first frame, so the height can be
  // expected to stay near 5.
  w.body().setVelocity({10, 0, 0});
  w.fly(1);
  EXPECT_NEAR(w.body().velocity().x, 5, 0.3);  // drag 0.5 halves the speed each second
  EXPECT_NEAR(w.position().y, 5, 0.2);
}

TEST(DroneFlight, AnObstacleStopsIt) {
  DroneWorld w;
  w.body().setVelocity({0, 0, 15});
  // At 15 m/s the drone would cover 30 m in this time, far beyond the wall, so only a collision
  // can keep it short.
  w.fly(2);
  EXPECT_LT(w.position().z, 11.5f - 0.25f);  // the wall's face, less half the drone
  // The lower bound shows that it reached the wall and did not stop or bounce back well before it.
  EXPECT_GT(w.position().z, 10.5f);
  EXPECT_LT(std::fabs(w.body().velocity().z), 1);
}

TEST(DroneFlight, PauseFreezesTheBodyAndRestartPutsItBack) {
  DroneWorld w;
  w.input().pressKey(Key::W);
  w.input().pressKey(Key::D);
  w.fly(0.5);
  w.demo().GamePause();
  EXPECT_TRUE(w.demo().isGamePaused);
  EXPECT_EQ(w.world.time().timeScale(), 0);
  const Vec3 at = w.position();
  const float yaw = w.controller().yaw;
  const Vec3 velocity = w.body().velocity();
  // W and D are still held, so exact equality afterwards shows that neither the physics nor the
  // controller's yaw advances at time scale 0.
  w.fly(1);
  EXPECT_EQ(w.position(), at);
  EXPECT_EQ(w.controller().yaw, yaw);
  EXPECT_EQ(w.body().velocity(), velocity);

  w.demo().GamePause();  // twice resumes
  EXPECT_EQ(w.world.time().timeScale(), 1);
  w.fly(0.1);
  EXPECT_GT(w.position().y, at.y);

  // The keys are released before the restart, or the new scene's drone would climb and turn at
  // once.
  w.input().releaseKey(Key::W);
  w.input().releaseKey(Key::D);
  w.demo().GameRestart();
  w.frames(1, DroneWorld::kStep);
  // The tolerance covers the new scene's first step of gravity, 9.81 × 0.02² ≈ 0.004 m.
  EXPECT_NEAR(w.position().y, 5, 0.01);
  EXPECT_EQ(w.controller().yaw, 0);
  EXPECT_FALSE(w.demo().isGamePaused);
}

TEST(DroneFlight, RestartWhilePausedStaysFrozenUntilTwoMorePauses) {
  DroneWorld w;
  w.demo().GamePause();
  w.demo().GameRestart();
  w.frames(1, DroneWorld::kStep);
  EXPECT_FALSE(w.demo().isGamePaused);  // a fresh scene
  EXPECT_EQ(w.world.time().timeScale(), 0);  // the clock is engine-wide
  // The restart cleared the flag but left the clock at 0, so this call sets the flag and pauses
  // again; the next one clears it and sets the scale to 1.
  w.demo().GamePause();
  EXPECT_EQ(w.world.time().timeScale(), 0);
  w.demo().GamePause();
  EXPECT_EQ(w.world.time().timeScale(), 1);
}

TEST(DroneFlight, PropellerSpeedFollowsTheWantedAcceleration) {
  DroneWorld w;
  w.frames(1, 1.0 / 60);
  // The speed is the squared length of the wanted acceleration times the frame time, so it depends
  // on the frame length.
  EXPECT_NEAR(w.controller().animator->GetFloat("PropellerSpeed"), kG * kG / 60, 1e-3);  // about 1.6
  const platform::Quat before = w.drone().find("Prop")->transform().localRotation();
  w.frames(1, 1.0 / 60);
  EXPECT_NE(w.drone().find("Prop")->transform().localRotation(), before);  // the propeller turns

  w.input().pressKey(Key::W);
  w.frames(1, 0.05);  // 0.05 × 59.81² is far past the clamp
  // Unclamped it would be about 179.
  EXPECT_EQ(w.controller().animator->GetFloat("PropellerSpeed"), 10);
}

TEST(DroneFlight, OrientationAndThrust) {
  DroneWorld w;
  EXPECT_NEAR(w.controller().Orientation(), 1, 1e-5);
  EXPECT_FALSE(w.controller().IsUpsideDown());
  EXPECT_EQ(w.controller().TiltRate(), 0);
  // Thrust is a force, mass times wanted acceleration: 1.2 × 9.81 ≈ 11.77 N.
  EXPECT_NEAR(w.controller().thrust().y, 1.2f * kG, 1e-4);
  // No frame runs after the rotation is set, so these queries must read the transform directly.
  // Orientation goes from 1 upright through 0 on its side to -1 upside down, the cosine of the
  // tilt.
  w.drone().transform().setRotation(platform::eulerDegrees(0, 0, 180));
  EXPECT_TRUE(w.controller().IsUpsideDown());
  EXPECT_NEAR(w.controller().Orientation(), -1, 1e-5);
  w.drone().transform().setRotation(platform::eulerDegrees(0, 0, 90));
  EXPECT_NEAR(w.controller().Orientation(), 0, 1e-5);

  w.controller()._CalcThrust();
  EXPECT_TRUE(w.log().contains("(70.00, 9.81) : angle 82.02")) << "atan2(70, 9.81) in degrees";
  // √(70² + 9.81²) ≈ 70.68.
  EXPECT_TRUE(w.log().contains("magnitude 70.68"));
}

TEST(DroneThings, ResetPutsTheDroneUprightAtTheStartAndTheZoomAt45) {
  DroneWorld w;
  auto& zoom = *w.world.find("Zoom")->getComponent<platform::Slider>();
  auto& zoom2 = *w.world.find("Zoom2")->getComponent<platform::Slider>();
  auto& eye = *w.world.find("Drone/Eye")->getComponent<platform::Camera>();
  w.input().pressKey(Key::UpArrow);
  w.input().pressKey(Key::W);
  w.fly(0.5);
  // The sliders hold the field of view negated, so -70 gives 70.
  zoom.setValue(-70);
  EXPECT_EQ(eye.fieldOfView, 70);
  const Vec3 velocity = w.body().velocity();

  // The checks follow without a frame in between, so the reset has to act immediately.
  w.things().ResetDronePos();
  EXPECT_EQ(w.position(), Vec3(0, 5, 0));
  EXPECT_EQ(w.drone().transform().rotation(), platform::identityRotation());
  EXPECT_EQ(zoom.value(), -45);
  EXPECT_EQ(eye.fieldOfView, 45);  // through the slider's change event
  EXPECT_EQ(w.body().velocity(), velocity);  // a reset keeps the velocity

  zoom2.setValue(-30);
  EXPECT_EQ(eye.fieldOfView, 30);
  zoom.setValue(-70);
  w.things().ResetZoom();
  EXPECT_EQ(eye.fieldOfView, 45);
  // ResetZoom restores the view without moving this slider, unlike ResetDronePos, so the slider
  // and the camera disagree afterwards.
  EXPECT_EQ(zoom.value(), -70);
}

}  // namespace
