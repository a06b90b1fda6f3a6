// The first-run overlay: shown once for its time, then "1stTime" = 1; an
// early exit leaves the flag unset so the overlay comes back.

#include "profile/LoadingLoader.h"

#include <gtest/gtest.h>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "profile_test_world.h"
#include "platform/store/profile_store.h"

namespace {

// A boot scene with a two-second overlay is loaded and simulated time is moved forward, with the
// overlay's active state and the stored "1stTime" flag checked along the way. The flag is written
// only when the overlay's time ends or Falser is called, so leaving earlier must not store it.
constexpr const char* kBootScene = R"({ "objects": [
  { "name": "Boot", "components": [ { "type": "LoadingLoader", "Seconds": 2.0, "LoadingScreen": "Canvas/Overlay" } ] },
  { "name": "Canvas", "children": [ { "name": "Overlay", "active": false } ] }
] })";

class FirstRunTest : public ::testing::Test {
 protected:
  profile_test::ProfileWorld w;

  // Some tests boot more than once, so the overlay pointer is looked up again after each load and
  // not kept from the previous scene.
  void boot() {
    ASSERT_TRUE(w.loadSceneText("Boot", kBootScene));
    overlay = w.world.find("Canvas/Overlay", true);
    ASSERT_NE(overlay, nullptr);
  }
  platform::GameObject* overlay = nullptr;
};

TEST_F(FirstRunTest, ShowsTheOverlayForItsTimeThenStoresTheFlag) {
  boot();
  w.frames(1);
  EXPECT_TRUE(overlay->activeSelf());
  // One frame plus 1.9 seconds stays just short of the two-second limit, and the further 0.2
  // seconds crosses it.
  w.seconds(1.9);
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FALSE(w.store().HasKey("1stTime"));
  w.seconds(0.2);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(w.store().GetInt("1stTime", -1), 1);
}

TEST_F(FirstRunTest, AnyStoredFlagButZeroSkipsTheOverlay) {
  for (int flag : {1, 2, -1}) {
    w.store().SetInt("1stTime", flag);
    boot();
    // Three seconds would let a wrongly started overlay finish and store 1, so the flags 2 and -1
    // would not survive.
    w.seconds(3);
    EXPECT_FALSE(overlay->activeSelf()) << flag;
    EXPECT_EQ(w.store().GetInt("1stTime"), flag) << "the flag is left as it was";
  }
}

// A stored 0 is treated like a missing key.
TEST_F(FirstRunTest, StoredZeroCountsAsFirstRun) {
  w.store().SetInt("1stTime", 0);
  boot();
  w.frames(1);
  EXPECT_TRUE(overlay->activeSelf());
}

TEST_F(FirstRunTest, LeavingBeforeTheEndKeepsTheFlagUnsetAndTheOverlayReturns) {
  boot();
  w.seconds(1);
  w.world.scenes().registerScene("MainMenu", [](platform::Scene&) {});
  ASSERT_TRUE(w.world.scenes().loadNow("MainMenu"));
  // The wait runs well past the overlay's time, so a timer that outlived its scene would be caught
  // storing the flag.
  w.seconds(5);
  EXPECT_FALSE(w.store().HasKey("1stTime"));

  // Next launch: the overlay shows again and this time completes.
  boot();
  w.frames(1);
  EXPECT_TRUE(overlay->activeSelf());
  w.seconds(2.1);
  EXPECT_EQ(w.store().GetInt("1stTime"), 1);
}

TEST_F(FirstRunTest, FalserCanBeCalledByNameAndCopesWithoutAnOverlay) {
  ASSERT_TRUE(w.loadSceneText("Bare", R"({ "objects": [ { "name": "Boot", "components": [ { "type": "LoadingLoader", "Seconds": 0.5 } ] } ] })"));
  auto* loader = w.world.findObjectOfType<game::LoadingLoader>();
  ASSERT_NE(loader, nullptr);
  w.frames(1);
  // Falser is called long before the half second is over, so the flag comes from this call. The
  // scene names no LoadingScreen, which must not stop it from being stored.
  EXPECT_TRUE(w.world.registry().call(*loader, "Falser", platform::Arg()));
  EXPECT_EQ(w.store().GetInt("1stTime"), 1);
}

}  // namespace
