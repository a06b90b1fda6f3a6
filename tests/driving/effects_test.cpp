// The camera shake's radius by speed and its settling, and the engine
// smoke switching with the damage.

#include "driving/KX_CarCameraShake.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_rules.h"
#include "platform/render/effects.h"
#include "support/test_world.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// The expected values follow a straight line of a thousandth per unit of speed, cut off at 100: a
// speed of 50 gives 0.05, and both 100 and 150 give 0.1. The component is built without a world,
// so radiusAt has only its argument and the component's own defaults to work from.
TEST(CameraShakeTest, TheRadiusGrowsWithSpeedUpToTheThreshold) {
  game::KX_CarCameraShake shake;
  EXPECT_FLOAT_EQ(shake.radiusAt(0), 0);
  EXPECT_FLOAT_EQ(shake.radiusAt(50), 0.05f);
  EXPECT_FLOAT_EQ(shake.radiusAt(100), 0.1f);
  EXPECT_FLOAT_EQ(shake.radiusAt(150), 0.1f);
}

// The car has no gravity, so falling adds nothing to the speed a test sets. The smoke's emission
// starts off, so one that is on was switched on later.
struct Chase : testing_support::TestWorld {
  Chase() {
    EXPECT_TRUE(loadSceneText("Road", R"({"objects": [
      {"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"},
        {"type": "PlayerVehicle"}], "children": [{"name": "Smoke", "components": [
          {"type": "ParticleSystem", "emissionEnabled": false}, {"type": "KX_EngineSmoke"}]}]},
      {"name": "Camera", "tag": "ZPT_Camera", "position": [0, 3, -8], "components": [{"type": "KX_CarCamera"}],
       "children": [{"name": "Shaker", "position": [0, 0.5, 0], "components": [{"type": "KX_CarCameraShake"}]}]}]})"));
    frames(1);
    shaker = world.find("Camera/Shaker");
    car = world.find("Car");
  }
  // Subtracts the rest position written in the scene, so a zero vector means no shake; change both
  // together.
  Vec3 offset() { return shaker->transform().localPosition() - Vec3{0, 0.5f, 0}; }
  GameObject* shaker = nullptr;
  GameObject* car = nullptr;
};

TEST(CameraShakeTest, NoCarMeansNoShakeAndAFastCarShakesWithinTheRadius) {
  Chase t;
  auto* camera = t.world.find("Camera")->getComponent<platform::KX_CarCamera>();
  camera->playerCar = nullptr;
  t.frames(30);
  EXPECT_EQ(t.offset(), (Vec3{0, 0, 0}));

  camera->playerCar = t.car;
  t.car->getComponent<platform::Rigidbody>()->setVelocity({0, 0, 150});
  float widest = 0;
  // The speed is set again before each frame to hold it at 150, and the widest offset is kept
  // because a single frame may fall close to the centre.
  for (int k = 0; k < 120; ++k) {
    t.car->getComponent<platform::Rigidbody>()->setVelocity({0, 0, 150});
    t.frames(1);
    widest = std::max(widest, glm::length(t.offset()));
  }
  EXPECT_GT(widest, 0.01f);
  EXPECT_LE(widest, 0.1f + 1e-4f);

  // At a standstill it settles back.
  for (int k = 0; k < 240; ++k) {
    t.car->getComponent<platform::Rigidbody>()->setVelocity({0, 0, 0});
    t.frames(1);
  }
  EXPECT_LT(glm::length(t.offset()), 1e-3f);
}

TEST(EngineSmokeTest, SmokesFromSixtyDamageAndStopsBelowIt) {
  Chase t;
  auto* car = t.car->getComponent<platform::PlayerVehicle>();
  auto* smoke = t.world.find("Car/Smoke")->getComponent<platform::ParticleSystem>();
  const struct {
    float damage;
    bool smoking;
  } steps[] = {{59.9f, false}, {60, true}, {85, true}, {40, false}};
  // From off, 59.9 changes nothing, 60 switches on, 85 changes nothing and 40 switches off, which
  // makes the two switches counted below.
  for (const auto& s : steps) {
    car->damage = s.damage;
    t.frames(1);
    EXPECT_EQ(smoke->emissionEnabled(), s.smoking) << s.damage;
  }
  EXPECT_EQ(smoke->emissionSwitches(), 2);  // written only when it changes
}

// The level is the race content's damage.smoke, not a number of its own.
TEST(EngineSmokeTest, SmokesFromTheRaceRulesSmokeLevel) {
  Chase t;
  ASSERT_TRUE(platform::installRaceRules(t.world));
  EXPECT_FLOAT_EQ(t.world.service<platform::RaceRules>().damage.smoke, 60);  // as shipped
  // Lowered after the scene has run a frame, so the new level must be picked up while running. At
  // 59 the shipped level of 60 would give no smoke.
  t.world.service<platform::RaceRules>().damage.smoke = 30;
  auto* car = t.car->getComponent<platform::PlayerVehicle>();
  auto* smoke = t.world.find("Car/Smoke")->getComponent<platform::ParticleSystem>();
  for (const auto& [damage, smoking] : {std::pair{29.9f, false}, {30.0f, true}, {59.0f, true}}) {
    car->damage = damage;
    t.frames(1);
    EXPECT_EQ(smoke->emissionEnabled(), smoking) << damage;
  }
}

}  // namespace
