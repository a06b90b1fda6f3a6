// A full reset (delete all) brings every profile reader back to its
// default, the first-run overlay included.

#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "profile/stored_forms.h"
#include "profile_test_world.h"

namespace {

using game::KX_API;

TEST(ProfileReset, EveryReaderReturnsToItsDefault) {
  profile_test::ProfileWorld w;
  auto& store = w.store();
  // Each write below moves one reader off its default, for example the coins from 3000 to 3777.
  // Otherwise the checks after the reset would pass without any reset.
  KX_API::AddCurrency(777);
  KX_API::UnlockVehice(1);
  KX_API::SaveHighScores({5, 6, 7, 8});
  store.SetInt(game::kFirstTime, 1);
  store.SetInt(game::kKeys, 40);
  game::writeColor(store, game::bodyColorKey("CarB"), {1, 0, 0, 1});
  game::writeBool(store, game::sirenKey("CarB"), true);
  w.frames(1);  // let the writes reach the backing store too

  store.DeleteAll();
  w.frames(1);

  // Differs from the red stored above, so a colour that survived the reset would be noticed.
  const game::Color paintDefault{0.5f, 0.5f, 0.5f, 1.0f};
  EXPECT_EQ(KX_API::GetCurrency(), 3000);
  EXPECT_FALSE(KX_API::OwnedVehicle(1));
  EXPECT_TRUE(KX_API::UnlockedVehicles().empty());
  EXPECT_EQ(KX_API::GetHighScores(), (std::array<int, 4>{0, 0, 0, 0}));
  // The fallback of 2 is passed in here; a surviving value would read 40.
  EXPECT_EQ(store.GetInt(game::kKeys, 2), 2);
  EXPECT_EQ(game::readColor(store, game::bodyColorKey("CarB"), paintDefault, w.log()), paintDefault);
  EXPECT_FALSE(game::readBool(store, game::sirenKey("CarB"), false));

  // The overlay starts inactive in the scene and kFirstTime was set to 1 before the reset, so one
  // frame of LoadingLoader must activate it only because that key is gone.
  ASSERT_TRUE(w.loadSceneText("Boot", R"({ "objects": [
    { "name": "Boot", "components": [ { "type": "LoadingLoader", "Seconds": 1.0, "LoadingScreen": "Overlay" } ] },
    { "name": "Overlay", "active": false } ] })"));
  w.frames(1);
  EXPECT_TRUE(w.world.find("Overlay")->activeSelf()) << "the first-run overlay shows again";
}

}  // namespace
