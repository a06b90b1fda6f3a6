// The small online behaviours on their own: room lines, the opponent's name
// tag, and the switch that shows an object only in online play.

#include <gtest/gtest.h>

#include "multiplayer/KX_UI_PlayerNameTag.h"
#include "multiplayer/KX_UI_RoomListLine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Tests three small online components, each in a fresh TestWorld filled from a short scene text,
// so nothing carries over between cases. A room line is checked straight after Initialize, without
// a frame; the name tag and the traffic switch are checked after frames have run, since they act
// on the running scene.
TEST(RoomListLine, JoinWhileThereIsRoomFullOtherwise) {
  struct Case {
    uint8_t players, max;
    const char* label;
    bool usable;
  };
  // The line is usable while players is below max. 3 of 2 covers a count past the limit, which
  // must read as full, and 0 of 2 an empty room, which can still be joined.
  for (const Case& k : {Case{1, 2, "Join", true}, Case{2, 2, "Full", false}, Case{3, 2, "Full", false}, Case{0, 2, "Join", true}}) {
    SCOPED_TRACE(std::to_string(k.players) + " of " + std::to_string(k.max));
    TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Lobby", R"({"objects": [{"name": "Line", "template": "@garage/online_room_line"}]})"));
    auto* line = t.world.find("Line")->getComponent<game::KX_UI_RoomListLine>();
    line->Initialize("Room_7", "CityMap", k.players, k.max);
    EXPECT_EQ(line->roomName, "Room_7");
    EXPECT_EQ(t.world.find("Line/RoomName")->getComponent<platform::Text>()->text, "Room_7");
    EXPECT_EQ(t.world.find("Line/MapName")->getComponent<platform::Text>()->text, "CityMap");
    EXPECT_EQ(t.world.find("Line/Join/Label")->getComponent<platform::Text>()->text, k.label);
    EXPECT_EQ(t.world.find("Line/Join")->getComponent<platform::Button>()->interactable, k.usable);
  }
}

TEST(PlayerNameTag, FollowsTheCarOnScreenAndFadesWithDepth) {
  // A camera at the origin looking down +Z; the car straight ahead at a depth.
  struct Case {
    float depth;
    float opacity;
    bool onScreen;
  };
  // Opacity is full up to depth 40 and gone from 50, falling evenly between: at 45 it is (50 - 45)
  // / 10 = 0.5. At -10 the car is behind the camera, where the tag keeps opacity 1 and is hidden
  // by its position instead.
  for (const Case& k : {Case{10, 1, true}, Case{40, 1, true}, Case{45, 0.5f, true}, Case{50, 0, true}, Case{60, 0, true},
                        Case{-10, 1, false}}) {
    SCOPED_TRACE(k.depth);
    TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Race", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Car"},
      {"name": "Tag", "template": "@multiplayer/name_tag"}]})"));
    auto* tag = t.world.find("Tag")->getComponent<game::KX_UI_PlayerNameTag>();
    // With no offset the tag aims at the car's own position, the same point the expected value
    // below is projected from.
    tag->offset = {0, 0, 0};
    platform::GameObject* car = t.world.find("Car");
    car->transform().setPosition({0, 0, k.depth});
    tag->Initialize(car, "Bob");
    t.frames(2);
    EXPECT_EQ(t.world.find("Tag/Name")->getComponent<platform::Text>()->text, "Bob");
    EXPECT_NEAR(tag->cGroup->alpha(), k.opacity, 1e-4);
    const platform::Vec3 at = tag->transform().position();
    if (k.onScreen) {
      // Projected through the scene's own camera, so the check holds at any screen size. The
      // camera sits at the origin facing +Z, which makes the depth equal to the car's z.
      const platform::Vec3 expected = t.world.find("Camera")->getComponent<platform::Camera>()->worldToScreenPoint({0, 0, k.depth});
      EXPECT_NEAR(at.x, expected.x, 1e-3);
      EXPECT_NEAR(at.y, expected.y, 1e-3);
      EXPECT_NEAR(at.z, k.depth, 1e-3);
    } else {
      EXPECT_EQ(at, game::KX_UI_PlayerNameTag::kOffScreen);
    }
  }
}

TEST(PlayerNameTag, ACarThatIsGoneLeavesTheTagWhereItWas) {
  TestWorld t;
  ASSERT_TRUE(t.loadSceneText("Race", R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Car", "position": [0, 0, 20]},
    {"name": "Tag", "template": "@multiplayer/name_tag"}]})"));
  auto* tag = t.world.find("Tag")->getComponent<game::KX_UI_PlayerNameTag>();
  tag->Initialize(t.world.find("Car"), "Bob");
  t.frames(1);
  // Taken after a frame of following, so it is a position the tag worked out from the living car.
  const platform::Vec3 before = tag->transform().position();
  t.world.destroy(t.world.find("Car"));
  t.frames(2);
  EXPECT_EQ(tag->transform().position(), before);
}

TEST(TrafficSetter, ShowsItsObjectOnlyInOnlinePlay) {
  struct Case {
    const char* stored;  // "Multiplayer", or null for none
    bool shown;
  };
  // Just a stored 1 counts as online play: 2 stays hidden, so the value is not read as "anything
  // but zero", and a missing entry acts like 0.
  for (const Case& k : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"2", false}}) {
    SCOPED_TRACE(k.stored ? k.stored : "absent");
    TestWorld t;
    // Stored before the scene loads, so the switch finds the value whenever it first looks.
    if (k.stored) t.store().SetInt("Multiplayer", std::stoi(k.stored));
    ASSERT_TRUE(t.loadSceneText("Race", R"({"objects": [
      {"name": "OnlineOnly", "active": true},
      {"name": "Switch", "components": [{"type": "TrafficSetter", "TrafficGO": "OnlineOnly"}]}]})"));
    t.frames(1);
    // The object starts active, so a hidden result is the switch's doing. The lookup passes true
    // to reach it even when inactive, as in three of the four cases.
    EXPECT_EQ(t.world.find("OnlineOnly", true)->activeSelf(), k.shown);
  }
}

}  // namespace
