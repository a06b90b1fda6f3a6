// The free ladder: one step on every start and one per advertisement, the
// markers and colours of claimed and next steps, the progress label, what
// each kind of step pays, the end of the ladder, and a corrupt counter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/advertising.h"
#include "platform/app/reachability.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"
#include "rewards/FreeRewards.h"
#include "support/test_world.h"

namespace {

// Four steps: coins, keys, a car, and one with both coins and keys set.
const char* kLadder = R"({"objects": [
  {"name": "Alert", "active": false, "children": [{"name": "Message", "components": [{"type": "Text"}]}]},
  {"name": "Ladder", "active": false, "components": [{"type": "FreeRewards", "GrantAfterSecs": 1.5,
      "AlertText": "Alert", "GotFromOverall": "Ladder/Progress", "Currency": "Ladder/Coins", "Keys": "Ladder/Keys",
      "AllRewards": ["Ladder/S0", "Ladder/S1", "Ladder/S2", "Ladder/S3"],
      "CurrentRewards": ["Ladder/S0/Next", "Ladder/S1/Next", "Ladder/S2/Next", "Ladder/S3/Next"],
      "Locks": ["Ladder/S0/Lock", "Ladder/S1/Lock", "Ladder/S2/Lock", "Ladder/S3/Lock"]}],
    "children": [
      {"name": "Progress", "components": [{"type": "Text"}]},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "Keys", "components": [{"type": "Text"}]},
      {"name": "S0", "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}, {"type": "Rewarder", "Cash": true, "CashAmount": 1000}],
       "children": [{"name": "Next", "active": false}, {"name": "Lock", "active": false}]},
      {"name": "S1", "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}, {"type": "Rewarder", "Keys": true, "KeysAmount": 5}],
       "children": [{"name": "Next", "active": false}, {"name": "Lock", "active": false}]},
      {"name": "S2", "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]}, {"type": "Rewarder", "Car": true, "CarsName": "Coupe"}],
       "children": [{"name": "Next", "active": false}, {"name": "Lock", "active": false}]},
      {"name": "S3", "components": [{"type": "Image", "color": [0.3, 0.3, 0.3, 1]},
                                    {"type": "Rewarder", "Cash": true, "CashAmount": 700, "Keys": true, "KeysAmount": 9}],
       "children": [{"name": "Next", "active": false}, {"name": "Lock", "active": false}]}
    ]}
]})";

// The colour expected on steps already claimed.
const platform::Vec4 kWhite{1, 1, 1, 1};
// The mark of the next step to claim. Green is 235/255 and blue 4/255, written out as floats
// because the tests compare colours exactly.
const platform::Vec4 kYellow{1, 0.92156863f, 0.015686275f, 1};
// The tint every step's Image has in kLadder, so finding it means the ladder has not recoloured
// that step.
const platform::Vec4 kUntouched{0.3f, 0.3f, 0.3f, 1};

// Each test gets a new fixture and so an empty store, but a test that loops over cases keeps one
// world and must wipe the store itself.
class FreeRewardsTest : public ::testing::Test {
 protected:
  // Loads the garage-like scene and opens the ladder panel (its start grants a step).
  void openLadder() {
    ads().initialize();  // the garage's advertisement manager does this
    // A failed ASSERT here leaves only openLadder; the calling test runs on and then fails on its
    // first lookup.
    ASSERT_TRUE(tw.loadSceneText("Ladder", kLadder));
    // The panel is inactive in the scene, so this frame passes without it. Its start, which claims
    // a step, comes in the frame after SetActive, so stored values must be set before this helper
    // runs.
    tw.frames(1);
    object("Ladder").SetActive(true);
    tw.frames(1);
  }
  // Finds inactive objects too, which the Next and Lock markers and the alert are at load.
  // Throwing on a wrong path fails the test with the path named.
  platform::GameObject& object(const std::string& path) {
    platform::GameObject* o = tw.world.find(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Looked up on every call because a case loop loads the scene again, which leaves earlier
  // references stale.
  game::FreeRewards& ladder() { return *object("Ladder").getComponent<game::FreeRewards>(); }
  std::string text(const std::string& path) { return object(path).getComponent<platform::Text>()->text; }
  platform::Vec4 color(int step) { return object("Ladder/S" + std::to_string(step)).getComponent<platform::Image>()->color; }
  // Reads the object's own flag, not whether its parents are shown as well.
  bool active(const std::string& path) { return object(path).activeSelf(); }
  // The odd default tells a key that was never written from one stored as 0; tests expect -12345
  // where nothing may be saved.
  int key(const std::string& name) { return tw.store().GetInt(name, -12345); }
  platform::SimulatedAds& ads() { return *platform::simulatedAds(tw.world); }

  testing_support::TestWorld tw;
};

TEST_F(FreeRewardsTest, TheFirstStartClaimsStepZeroAndMarksStepOneNext) {
  openLadder();
  EXPECT_EQ(key("GiftReward"), 1);
  EXPECT_EQ(key("Currency"), 4000);  // a new player's 3000, as the garage shows them, plus 1000
  EXPECT_EQ(text("Ladder/Coins"), "4000");
  EXPECT_EQ(text("Ladder/Keys"), "2");
  // Claimed steps over the length of AllRewards.
  EXPECT_EQ(text("Ladder/Progress"), "1/4");
  EXPECT_TRUE(active("Ladder/S0/Lock"));
  EXPECT_FALSE(active("Ladder/S0/Next"));
  EXPECT_EQ(color(0), kWhite);
  EXPECT_TRUE(active("Ladder/S1/Next"));
  EXPECT_FALSE(active("Ladder/S1/Lock"));
  EXPECT_EQ(color(1), kYellow);
  // Only the claimed step and the one after it are recoloured; later ones keep the scene's tint.
  EXPECT_EQ(color(2), kUntouched);
  EXPECT_FALSE(active("Ladder/S2/Next"));
  EXPECT_TRUE(tw.log().contains("GiftReward 1"));
}

TEST_F(FreeRewardsTest, EachKindOfStepPaysOneThing) {
  struct Case {
    const char* name;
    int claimed;  // "GiftReward" before the start
    // Expected stored values after the start, with -12345 for a key the step must leave unwritten.
    int currency, keys, coupe;
    const char* coinsText;
    const char* keysText;
  };
  // The counter is also the index of the step paid: 1 pays S1, so 2 + 5 = 7 keys; 3 pays S3, so
  // 3000 + 700 = 3700 coins, and its 9 keys are not given. The labels show the defaults 3000 and 2
  // even while those keys are absent from the store.
  const std::vector<Case> cases = {
      {"keys, added to the default 2", 1, -12345, 7, -12345, "3000", "7"},
      {"a car", 2, -12345, -12345, 1, "3000", "2"},
      {"coins and keys both set: coins only", 3, 3700, -12345, -12345, "3700", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the 7 keys of the first case would still be stored in the second.
    tw.store().DeleteAll();
    tw.store().SetInt(game::kGiftReward, c.claimed);
    openLadder();
    EXPECT_EQ(key("GiftReward"), c.claimed + 1);
    EXPECT_EQ(key("Currency"), c.currency);
    EXPECT_EQ(key("Keys"), c.keys);
    EXPECT_EQ(key("CoupeOwned"), c.coupe);
    EXPECT_EQ(text("Ladder/Coins"), c.coinsText);
    EXPECT_EQ(text("Ladder/Keys"), c.keysText);
  }
}

TEST_F(FreeRewardsTest, TheLastStepIsPaidOnceAndThenNothingMore) {
  tw.store().SetInt(game::kGiftReward, 3);  // N - 1
  openLadder();
  EXPECT_EQ(key("GiftReward"), 4);
  EXPECT_EQ(key("Currency"), 3700);
  EXPECT_EQ(text("Ladder/Progress"), "4/4");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(active("Ladder/S" + std::to_string(i) + "/Lock")) << i;
    EXPECT_EQ(color(i), kWhite) << i;
  }
  // Past the end a further grant must change neither the counter nor the coins.
  ladder().UpdateRewards();
  ladder().UpdateRewards();
  EXPECT_EQ(key("GiftReward"), 4);
  EXPECT_EQ(key("Currency"), 3700);
  EXPECT_EQ(text("Ladder/Progress"), "4/4");
}

TEST_F(FreeRewardsTest, EveryWatchedAdvertisementGrantsOneStepWhenItsTimerFires) {
  openLadder();
  ladder().Watch();
  // A second watch before the first has paid must add its own grant, not replace the waiting one.
  ladder().Watch();
  EXPECT_EQ(ads().displayedCount(platform::AdKind::Rewarded), 2);
  // Just short of GrantAfterSecs, 1.5, so only the step from the start is counted.
  tw.seconds(1.4);
  EXPECT_EQ(key("GiftReward"), 1);
  // Now 1.6 seconds in, both grants have fired: 1 + 2 = 3, with S1 paying 5 keys on top of 2 and
  // S2 the Coupe.
  tw.seconds(0.2);
  EXPECT_EQ(key("GiftReward"), 3);
  EXPECT_EQ(key("Keys"), 7);
  EXPECT_EQ(key("CoupeOwned"), 1);
  EXPECT_EQ(text("Ladder/Progress"), "3/4");
}

TEST_F(FreeRewardsTest, WithoutAnAdvertisementTheAlertSaysWhyAndNothingIsGranted) {
  struct Case {
    const char* name;
    bool reachable;
    const char* alert;
  };
  for (const Case& c : std::vector<Case>{{"loading", true, game::FreeRewards::kAdLoading},
                                         {"offline", false, game::FreeRewards::kNoInternet}}) {
    SCOPED_TRACE(c.name);
    tw.store().DeleteAll();
    openLadder();
    ads().rewardedAvailable = false;
    tw.world.service<platform::Reachability>().setReachable(c.reachable);
    ladder().Watch();
    // Twice the grant delay, so a grant wrongly scheduled by Watch would have shown by now.
    tw.seconds(3);
    EXPECT_TRUE(active("Alert"));
    EXPECT_EQ(text("Alert/Message"), c.alert);
    EXPECT_EQ(key("GiftReward"), 1);
    // Both services outlive the scene, so they are put back before the next case opens its ladder.
    ads().rewardedAvailable = true;
    tw.world.service<platform::Reachability>().setReachable(true);
  }
}

TEST_F(FreeRewardsTest, ACorruptCounterIsBroughtIntoRangeAndNeverPaysExtra) {
  struct Case {
    const char* name;
    int stored;
    int after;
    int currency;
  };
  // -40 is raised to 0 and the start then claims step 0, giving 1 and 3000 + 1000 coins. 99999 is
  // lowered to 4, the end of the ladder, so nothing is paid and the coins stay unwritten.
  const std::vector<Case> cases = {{"negative", -40, 1, 4000}, {"past the end", 99999, 4, -12345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw.store().DeleteAll();
    // Warnings from the previous case would otherwise be counted again below.
    tw.log().clear();
    tw.store().SetInt(game::kGiftReward, c.stored);
    openLadder();
    EXPECT_EQ(key("GiftReward"), c.after);
    EXPECT_EQ(key("Currency"), c.currency);
    int warnings = 0;
    for (const auto& line : tw.log().lines())
      if (line.level == platform::LogLevel::Warning && line.text.find("GiftReward") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
  }
}

}  // namespace
