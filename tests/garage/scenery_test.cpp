// The garage's environment switch, the cabin switch by the driving camera's
// view, and the decal placer.

#include "garage/scenery.h"

#include <gtest/gtest.h>

#include "driving/RadioScript.h"
#include "platform/engine/world.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/render/effects.h"
#include "platform/render/render_settings.h"
#include "support/test_world.h"

using platform::CameraMode;
using platform::GameObject;

namespace {

// Goes to the tuning look and back, comparing the skybox, the reflection, both rooms and the sun
// at each end. A setting that totuning changes but togarage fails to put back shows up in the
// second half.
TEST(EnvironmentTest, TuningAndBackRestoresTheShowroomExactly) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("MainMenu", R"({"objects": [
    {"name": "Sun", "components": [{"type": "Light", "directional": true, "intensity": 1.2}]},
    {"name": "Showroom"}, {"name": "Workshop", "active": false},
    {"name": "Envo", "components": [{"type": "EnvoChanger", "skygarage": "sky/showroom", "skytuning": "sky/workshop",
      "refgarage": "ref/showroom", "reftuning": "ref/workshop", "TuningEnvo": "Workshop", "GarageEnvo": "Showroom",
      "DirectionLight": "Sun", "LightTuning": 0.6, "LightGarage": 1.2}]}]})"));
  auto* envo = t.world.find("Envo")->getComponent<game::EnvoChanger>();
  auto& look = t.world.service<platform::RenderSettings>();
  auto* sun = t.world.find("Sun")->getComponent<platform::Light>();
  envo->totuning();
  EXPECT_EQ(look.skybox, "sky/workshop");
  EXPECT_EQ(look.customReflection, "ref/workshop");
  // The lookup has to return inactive objects too: after each switch one of the two rooms is off,
  // and the result is dereferenced without a null test.
  EXPECT_TRUE(t.world.find("Workshop", true)->activeSelf());
  EXPECT_FALSE(t.world.find("Showroom", true)->activeSelf());
  EXPECT_FLOAT_EQ(sun->intensity, 0.6f);
  envo->togarage();
  EXPECT_EQ(look.skybox, "sky/showroom");
  EXPECT_EQ(look.customReflection, "ref/showroom");
  EXPECT_FALSE(t.world.find("Workshop", true)->activeSelf());
  EXPECT_TRUE(t.world.find("Showroom", true)->activeSelf());
  EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
}

// The player's car with a cabin model and the cabin's outside on the body,
// its cabin and outside sounds, and the driving camera.
struct Cabin : testing_support::TestWorld {
  // The argument decides only whether the cabin model is spliced in before Body. The trailing
  // comma belongs to the spliced text, so the JSON stays valid with or without it.
  explicit Cabin(bool withCabin = true) {
    const std::string cabin = withCabin ? R"({"name": "Inter"},)" : "";
    // EXPECT rather than ASSERT, because the fatal macros return from the function and so cannot
    // be used in a constructor.
    EXPECT_TRUE(loadSceneText("CityMap", R"({"objects": [
      {"name": "Rally", "tag": "Player", "components": [{"type": "VehicleController"},
        {"type": "RESLoader", "exter": "Rally/Outside", "inter": "Rally/Inside"}],
       "children": [{"name": "car", "children": [)" + cabin + R"({"name": "Body", "children": [{"name": "inter"}]}]},
                    {"name": "Outside"}, {"name": "Inside"}]},
      {"name": "Camera", "tag": "ZPT_Camera", "components": [{"type": "KX_CarCamera"}, {"type": "interiorsystem", "camera": "Camera"}]}]})"));
    system = world.find("Camera")->getComponent<game::interiorsystem>();
    camera = world.find("Camera")->getComponent<platform::KX_CarCamera>();
  }
  // Reads the object's own flag, not whether its parents are active. The path must exist in the
  // scene, since the result is not checked.
  bool on(const std::string& path) { return world.find(path, true)->activeSelf(); }
  game::interiorsystem* system = nullptr;
  platform::KX_CarCamera* camera = nullptr;
};

// All three views share one world, so each case starts from what the last one left. For FPS and
// TPS the two calls give opposite results: FPS shows the cabin after checkinstart and the body
// after checkingforinterior. TOP shows the body both times.
TEST(CabinTest, TheViewPicksTheCabinOrTheBodyAndTheSoundFollowsOnRequest) {
  Cabin t;
  struct Case {
    CameraMode mode;
    bool cabinAtStart;   // checkinstart: only first person shows the cabin
    bool cabinChecked;   // checkingforinterior: only third person does
  };
  for (const Case& c : {Case{CameraMode::FPS, true, false}, Case{CameraMode::TOP, false, false}, Case{CameraMode::TPS, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    t.camera->cameraMode = c.mode;
    t.system->checkinstart();
    // Inter and Body/inter differ in case and parent: the first is the cabin, the second its
    // outside. One of them is on and the other off after either call.
    EXPECT_EQ(t.on("Rally/car/Inter"), c.cabinAtStart);
    EXPECT_EQ(t.on("Rally/car/Body/inter"), !c.cabinAtStart);
    t.system->checkingforinterior();
    EXPECT_EQ(t.on("Rally/car/Inter"), c.cabinChecked);
    EXPECT_EQ(t.on("Rally/car/Body/inter"), !c.cabinChecked);
    // The sounds are compared only after checkingforinterior, where Inside goes with the cabin and
    // Outside with the body.
    EXPECT_EQ(t.on("Rally/Inside"), c.cabinChecked);
    EXPECT_EQ(t.on("Rally/Outside"), !c.cabinChecked);
  }
}

TEST(CabinTest, ACarWithoutACabinModelIsLeftAlone) {
  Cabin t(false);
  // Third person is the view in which checkingforinterior would switch to the cabin, so it is the
  // one that could wrongly hide the body here.
  t.camera->cameraMode = CameraMode::TPS;
  t.system->checkingforinterior();
  t.system->checkinstart();
  EXPECT_TRUE(t.on("Rally/car/Body/inter"));
  EXPECT_TRUE(t.on("Rally/Outside"));
  EXPECT_TRUE(t.on("Rally/Inside"));
}

TEST(DecalTest, ADecalMovesToJustShortOfTheSurfaceWithinReach) {
  struct Case {
    float from;  // z of the decal; the wall's face is at z = 0
    float expect;
  };
  // The wall is 1 deep and centred at z 0.5, which puts its face at 0. From -3 the decal ends 0.05
  // short of it; from -12 the wall is out of reach and the decal stays put.
  for (const Case& c : {Case{-3, -0.05f}, Case{-12, -12}}) {
    SCOPED_TRACE(c.from);
    testing_support::TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Garage", R"({"objects": [
      {"name": "Wall", "position": [0, 0, 0.5], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]},
      {"name": "Sticker", "position": [0, 0, )" + std::to_string(c.from) + R"(], "components": [{"type": "decal_shift"}]}]})"));
    t.frames(2);  // the wall into the physics world
    auto* decal = t.world.find("Sticker")->getComponent<game::decal_shift>();
    // A request flag: the next frame handles it and clears it, even when no surface is in reach.
    decal->PressHereToMove = true;
    t.frames(1);
    EXPECT_FALSE(decal->PressHereToMove);
    EXPECT_NEAR(t.world.find("Sticker")->transform().position().z, c.expect, 1e-3f);
  }
}

}  // namespace
