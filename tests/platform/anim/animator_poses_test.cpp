// The animator's poses: the object glides to the pose its parameter names and
// settles there; Play records the state asked for.

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "support/test_world.h"

namespace {

// Loads small scenes from JSON text, drives the animator through SetFloat and Play, and reads the
// result from the object's transform. A pose is picked by a parameter's value, and poseSeconds
// sets how long the way to it takes. The first test follows a glide there and back, and the second
// covers a value without a pose and a pose time of zero.
TEST(AnimatorPoses, TheObjectGlidesToThePoseOfItsParameterAndStays) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Cam", "position": [0, 0, 0], "components": [{"type": "Animator",
    "poseSeconds": 0.2, "poses": [
      {"parameter": "Animate", "value": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
      {"parameter": "Animate", "value": 1, "position": [4, 2, 0], "rotation": [0, 90, 0]}]}]}]})"));
  platform::GameObject* cam = t.world.find("Cam");
  auto* animator = cam->getComponent<platform::Animator>();
  // The parameter has not been set yet, and the pose for value 0 equals the starting position, so
  // nothing may move.
  t.frames(5);
  EXPECT_EQ(cam->transform().localPosition(), platform::Vec3(0, 0, 0));
  animator->SetFloat("Animate", 1);
  t.frames(1);
  const float firstStep = cam->transform().localPosition().x;
  EXPECT_GT(firstStep, 0);
  EXPECT_LT(firstStep, 4) << "a glide, not a jump";
  t.seconds(2);
  EXPECT_NEAR(cam->transform().localPosition().x, 4, 1e-3);
  EXPECT_NEAR(cam->transform().localPosition().y, 2, 1e-3);
  // A turn of 90 degrees about y points forward along +x, so this shows that the rotation arrived
  // as well.
  EXPECT_NEAR(cam->transform().forward().x, 1, 1e-3);
  animator->SetFloat("Animate", 0);
  t.seconds(2);
  EXPECT_NEAR(cam->transform().localPosition().x, 0, 1e-3);
}

TEST(AnimatorPoses, AParameterWithNoPoseLeavesTheObjectWhereItIs) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "O", "position": [1, 1, 1], "components": [{"type": "Animator",
    "poseSeconds": 0, "poses": [{"parameter": "Animate", "value": 1, "position": [9, 9, 9]}]}]}]})"));
  platform::GameObject* o = t.world.find("O");
  // The only pose is for value 1, so nothing matches until SetFloat below.
  t.frames(3);
  EXPECT_EQ(o->transform().localPosition(), platform::Vec3(1, 1, 1));
  o->getComponent<platform::Animator>()->SetFloat("Animate", 1);
  t.frames(1);
  EXPECT_EQ(o->transform().localPosition(), platform::Vec3(9, 9, 9)) << "poseSeconds 0 jumps";
  // No pose mentions this name, yet it is kept as the current state.
  o->getComponent<platform::Animator>()->Play("BlackOut");
  EXPECT_EQ(o->getComponent<platform::Animator>()->currentState(), "BlackOut");
}

}  // namespace
