// What the player sees and touches during a race: the HUD's texts, the
// pause menu, and the driving camera following the car.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/race_menu.h"
#include "platform/render/car_model.h"
#include "platform/ui/pointer.h"
#include "platform/ui/text.h"
#include "race_scene.h"

namespace {

using namespace race_test;

// The name Canvas/HUD is what the fixture's helpers build their paths on. The fragment ends in a
// comma because further scene objects follow it.
SceneOptions withHud() {
  SceneOptions o;
  o.extraObjects = R"({"name": "Canvas", "children": [{"name": "HUD", "template": "@race/hud"}]},)";
  return o;
}

// Drives the HUD as a player would, by object path under Canvas/HUD. Text and visibility are
// looked up even on hidden objects, while a press needs a button that is active.
struct Hud : ::testing::Test {
  RaceScene r;
  std::string text(const std::string& path) {
    GameObject* o = r.world.find("Canvas/HUD/" + path, true);
    return o ? o->getComponent<Text>()->text : "(missing)";
  }
  // Counts hidden parents too, so a label in a closed panel is not shown. A path that does not
  // exist also reads as not shown.
  bool shown(const std::string& path) {
    GameObject* o = r.world.find("Canvas/HUD/" + path, true);
    return o && o->activeInHierarchy();
  }
  // The asserts here leave only this helper, not the test that called it. The frame at the end
  // lets the tap take effect before the test looks, so each press also moves the world on by one
  // frame.
  void press(const std::string& path) {
    GameObject* o = r.world.find("Canvas/HUD/" + path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_GT(tap(*o), 0) << path;
    r.t.frames(1);
  }
};

// At 90 km/h the car covers 25 m/s, so two seconds give 50 m, shown as 0.05 KM. By then the GO!
// text has gone.
TEST_F(Hud, ShowsTheCountdownThenTheRaceFigures) {
  ASSERT_TRUE(r.load(withHud()));
  r.t.frames(2);
  EXPECT_TRUE(shown("Countdown"));
  EXPECT_EQ(text("Countdown"), "3");
  EXPECT_FALSE(shown("Status"));
  ASSERT_TRUE(r.untilGo());
  r.t.frames(1);
  EXPECT_EQ(text("Countdown"), "GO!");
  r.drive(90);
  r.t.seconds(2);
  EXPECT_FALSE(shown("Countdown"));
  EXPECT_EQ(text("Speed"), "90 KM/H");
  EXPECT_EQ(text("Distance"), "0.05 KM");
  EXPECT_EQ(text("Score"), std::to_string(static_cast<int>(r.figures()->score)));
  EXPECT_EQ(text("Damage"), "DAMAGE 0");
  EXPECT_EQ(text("ModeLine"), "");
  Collision c;
  c.impulse = 10000;  // 60 damage with the shipped rules
  r.figures()->OnCollisionEnter(c);
  r.t.frames(1);
  EXPECT_EQ(text("Damage"), "DAMAGE 60");
  // At the same rate 7000 adds 42, for 102 in all, which is enough to wreck the car.
  c.impulse = 7000;
  r.figures()->OnCollisionEnter(c);
  r.t.frames(1);
  EXPECT_TRUE(shown("Status"));
  EXPECT_EQ(text("Status"), "WRECKED");
}

// The mode is stored before the load so that the race starts in it. The clock starts from 60 s at
// GO, so 50.0 is left after ten seconds.
TEST_F(Hud, ShowsTheTimeAttackClock) {
  r.t.store().SetInt(std::string(kRaceModeKey), 2);
  ASSERT_TRUE(r.load(withHud()));
  ASSERT_TRUE(r.untilGo());
  r.t.seconds(10);
  EXPECT_EQ(text("ModeLine"), "TIME 50.0");
}

// The position and distance are read after the press, which runs a frame itself. With the time
// scale at 0 they must stay exactly equal, not just close. Once resumed, 72 km/h is 20 m/s, so one
// second clears the 15 m asked for.
TEST_F(Hud, PauseFreezesTheRaceUntilResumed) {
  ASSERT_TRUE(r.load(withHud()));
  ASSERT_TRUE(r.untilGo());
  r.drive(72);
  r.t.seconds(1);
  EXPECT_FALSE(shown("PausePanel"));
  press("Pause");
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_EQ(r.world.time().timeScale(), 0);
  const float z = r.car()->transform().position().z;
  const float km = r.figures()->distance;
  r.t.seconds(3);
  EXPECT_EQ(r.car()->transform().position().z, z);
  EXPECT_EQ(r.figures()->distance, km);
  press("PausePanel/Resume");
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_EQ(r.world.time().timeScale(), 1);
  r.t.seconds(1);
  EXPECT_GT(r.car()->transform().position().z, z + 15);
}

// Restart loads the same scene again, so the race is fetched afresh and a single Player object
// shows that the old car is gone. Both buttons are pressed while time is frozen, and each must
// bring the scale back to 1.
TEST_F(Hud, RestartRunsTheRaceAgainAndGarageLeavesUnpaused) {
  ASSERT_TRUE(r.load(withHud()));
  ASSERT_TRUE(r.untilGo());
  press("Pause");
  press("PausePanel/Restart");
  r.t.frames(1);
  EXPECT_EQ(r.world.scenes().activeSceneName(), "RaceTest");
  EXPECT_EQ(r.world.time().timeScale(), 1);
  ASSERT_NE(r.race(), nullptr);
  EXPECT_EQ(r.race()->state(), RaceState::Countdown);
  EXPECT_EQ(r.world.findAllWithTag("Player").size(), 1u);

  press("Pause");
  press("PausePanel/Garage");
  r.t.frames(1);
  EXPECT_EQ(r.world.scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(r.world.time().timeScale(), 1);
}

// No button of the pause panel is pressed on the way out, so setting the time scale back cannot
// depend on the panel's own handlers. Without it the garage would open with time standing still.
TEST_F(Hud, LeavingAPausedRaceAnyOtherWayUnfreezesTime) {
  ASSERT_TRUE(r.load(withHud()));
  r.t.frames(1);
  press("Pause");
  r.world.scenes().LoadScene("MainMenu");  // the map's own GARAGE button does this
  r.t.frames(2);
  EXPECT_EQ(r.world.scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(r.world.time().timeScale(), 1);
}

// The driving camera on its own, following an object moved by hand.
struct CarCamera : ::testing::Test {
  // The world comes first because members are built in the order they are declared, and the car
  // and camera below are created in it.
  testing_support::TestWorld t;
  GameObject& car = t.world.createObject("Car");
  KX_CarCamera& camera = t.world.createObject("Camera").addComponent<KX_CarCamera>();

  void SetUp() override {
    car.transform().setPosition({2, 0, 100});
    camera.playerCar = &car;
  }
  Vec3 at() { return camera.transform().position(); }
};

// ChangeCamera steps from TPS to FPS to TOP and round again, which the fourth row proves. The
// places are offsets from the car: the chase view sits 2.2 up and 6 behind, so z is 100 - 6 = 94.
TEST_F(CarCamera, ChaseFpsAndTopViewsSitWhereTheyShould) {
  struct View {
    CameraMode mode;
    Vec3 where;  // for the car at (2, 0, 100) facing +Z
  };
  const View views[] = {
      {CameraMode::TPS, {2, 2.2f, 94}},
      {CameraMode::FPS, {2, 1.1f, 100.3f}},
      {CameraMode::TOP, {2, 25, 100}},
      {CameraMode::TPS, {2, 2.2f, 94}},
  };
  bool first = true;
  for (const View& v : views) {
    SCOPED_TRACE(static_cast<int>(v.mode));
    // The first row checks the mode the camera starts in, so no change is made before it.
    if (!first) camera.ChangeCamera();
    first = false;
    EXPECT_EQ(camera.cameraMode, v.mode);
    t.frames(1);  // a new view jumps into place
    EXPECT_NEAR(glm::distance(at(), v.where), 0, 1e-3f);
    const Vec3 looking = camera.transform().forward();
    if (v.mode == CameraMode::TOP) {
      EXPECT_NEAR(looking.y, -1, 1e-3f);
    }
    if (v.mode == CameraMode::FPS) {
      EXPECT_NEAR(looking.z, 1, 1e-3f);
    }
    if (v.mode == CameraMode::TPS) {
      EXPECT_GT(looking.z, 0.9f);
    }
  }
}

// With a CarBody under the car, the eye comes from the body's shape instead of the fixed cabin
// offset. The car is not turned, so the expected place is simply its position plus the eye. A roof
// of 1.2 means the eye must be below 1.1.
TEST_F(CarCamera, InACarMadeByCodeTheCabinViewIsTheDriversSeat) {
  GameObject& body = t.world.createObject("Body");
  body.setParent(&car);
  CarBody& shape = body.addComponent<CarBody>();
  shape.roofHeight = 1.2f;  // a low roof: the eye stays under it, whatever the default offset says
  camera.cameraMode = CameraMode::FPS;
  t.frames(1);
  const Vec3 eye = driverEye(shape);
  EXPECT_NEAR(glm::distance(at(), Vec3(2, 0, 100) + eye), 0, 1e-3f);
  EXPECT_LT(eye.y, shape.roofHeight - 0.1f);
  EXPECT_LT(eye.x, 0) << "the driver sits on the left";
}

// The first frame puts the camera in place; only after that does it ease. Moving the car 10 along
// z moves the target to 110 - 6 = 104, and a tenth of the way leaves a gap of about 9, inside the
// 5 to 10 allowed.
TEST_F(CarCamera, TheChaseEasesAfterTheCarTheSameEveryRun) {
  t.frames(1);
  car.transform().setPosition({2, 0, 110});
  t.frames(1);
  const float gap = glm::distance(at(), Vec3{2, 2.2f, 104});
  EXPECT_GT(gap, 5);  // a tenth of the way in a frame, no jump
  EXPECT_LT(gap, 10);
  t.seconds(2);
  EXPECT_NEAR(glm::distance(at(), Vec3{2, 2.2f, 104}), 0, 0.01f);

  // The same moves in another world end in the same place, to the bit.
  testing_support::TestWorld other;
  // The steps and frame counts must match those above exactly, since the final check is for
  // equality with no tolerance.
  GameObject& car2 = other.world.createObject("Car");
  car2.transform().setPosition({2, 0, 100});
  auto& camera2 = other.world.createObject("Camera").addComponent<KX_CarCamera>();
  camera2.playerCar = &car2;
  other.frames(1);
  car2.transform().setPosition({2, 0, 110});
  other.frames(1);
  other.seconds(2);
  EXPECT_EQ(camera2.transform().position(), at());
}

// The fixture has already set the car, so it is cleared first. While it has none, the camera keeps
// looking: the untagged car is passed over on one frame and picked up on the next, once it is
// tagged.
TEST_F(CarCamera, FindsThePlayersCarByItsTag) {
  camera.playerCar = nullptr;
  t.frames(1);
  EXPECT_EQ(camera.playerCar, nullptr);
  car.setTag("Player");
  t.frames(1);
  EXPECT_EQ(camera.playerCar, &car);
}

}  // namespace
