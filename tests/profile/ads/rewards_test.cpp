// The advertisement manager's rewards: coins, one key, the five keys of the
// three-advertisement progress, and a car, each paid when the show is
// requested and only when a rewarded advertisement is ready.

#include <gtest/gtest.h>

#include <string>

#include "ads_world.h"
#include "platform/ui/widgets.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace {

using platform::AdKind;

// The garage: the cadence stays quiet, so only the rewards show advertisements.
class AdRewardsTest : public ::testing::Test {
 protected:
  // The tests start from an unwritten store, since entering the garage on a fresh profile saves
  // nothing; several of them check for missing keys.
  void SetUp() override { ASSERT_TRUE(w.enter("MainMenu")); }
  ads_test::AdsWorld w;
};

// managerExtra is a fragment of JSON spliced into the manager's settings, so it begins with a
// comma. The table's last row uses it to replace the default reward of 3000 with 500.
struct CoinCase {
  const char* name;
  const char* managerExtra;  // scene settings of the manager
  int storedCoins;           // -1: no "Currency" key
  int expected;
};

class CoinRewardTest : public ::testing::TestWithParam<CoinCase> {};

// Checks the balance in the store and again through KX_API, so the manager and the profile API
// must agree on the key. A stored 1200 plus the default reward gives 4200.
TEST_P(CoinRewardTest, PaysRewardOnTopOfStoredCoins) {
  const CoinCase& c = GetParam();
  ads_test::AdsWorld w;
  if (c.storedCoins >= 0) w.store().SetInt(game::kCurrency, c.storedCoins);
  ASSERT_TRUE(w.enter("MainMenu", ads_test::managerScene(c.managerExtra)));
  w.manager().showrewardedad();
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), c.expected);
  EXPECT_EQ(game::KX_API::GetCurrency(), c.expected);
  EXPECT_EQ(w.shows(AdKind::Rewarded), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoinRewardTest,
                         ::testing::Values(
                             // A new player's 3000, the figure the garage shows, plus the reward.
                             CoinCase{"FreshProfile", "", -1, 6000},
                             CoinCase{"StoredCoins", "", 1200, 4200},
                             CoinCase{"SceneReward", R"(, "reward": 500)", 1200, 1700}),
                         [](const auto& p) { return std::string(p.param.name); });

// The refusal leaves no key behind, not even the starting balance. checkreward does not hold on to
// an earlier answer: it changes as soon as the availability flag does.
TEST_F(AdRewardsTest, CoinRewardWithoutReadyAdvertisementDoesNothing) {
  w.ads().rewardedAvailable = false;
  w.manager().showrewardedad();
  EXPECT_FALSE(w.store().HasKey(game::kCurrency));
  EXPECT_TRUE(w.ads().shows().empty());
  EXPECT_FALSE(w.manager().checkreward());
  w.ads().rewardedAvailable = true;
  EXPECT_TRUE(w.manager().checkreward());
}

// The text shows the default of two while nothing is stored. The payment must build on that same
// default, 2 + 1 = 3, or the player would see the count drop to 1.
TEST_F(AdRewardsTest, OneKeyOnFreshProfileTurnsTheTwoShownIntoThree) {
  w.manager().UpdateKeysText();
  EXPECT_EQ(w.keysText().text, "2");
  w.manager().ShowRewardedForKey1();
  EXPECT_EQ(w.store().GetInt(game::kKeys, -1), 3);
  EXPECT_EQ(w.keysText().text, "3");
  EXPECT_EQ(w.shows(AdKind::Rewarded), 1);
}

// The 8 is stored after the scene has loaded, so the text can only have picked it up from this
// call, which refreshes it even when nothing is paid.
TEST_F(AdRewardsTest, OneKeyNotReadyOnlyRefreshesText) {
  w.store().SetInt(game::kKeys, 8);
  w.ads().rewardedAvailable = false;
  w.manager().ShowRewardedForKey1();
  EXPECT_EQ(w.store().GetInt(game::kKeys, -1), 8);
  EXPECT_EQ(w.keysText().text, "8");
  EXPECT_TRUE(w.ads().shows().empty());
}

TEST_F(AdRewardsTest, ThreeAdvertisementsPayFiveKeysOnTheThird) {
  w.store().SetInt(game::kKeys, 10);
  struct Step {
    float slider;
    int watched;
    int keys;
  };
  // The counter runs 1, 2, 0: the third show pays five keys, 10 + 5 = 15, and resets counter and
  // slider together. The fourth step starts a new round and must not pay again.
  const Step steps[] = {{1, 1, 10}, {2, 2, 10}, {0, 0, 15}, {1, 1, 15}};
  for (const Step& s : steps) {
    w.manager().ShowRewardedForKey3(&w.progress());
    EXPECT_FLOAT_EQ(w.progress().value(), s.slider);
    EXPECT_EQ(w.store().GetInt(game::kAdsWatched3, -1), s.watched);
    EXPECT_EQ(w.store().GetInt(game::kKeys, -1), s.keys);
    EXPECT_EQ(w.keysText().text, std::to_string(s.keys));
  }
  EXPECT_EQ(w.shows(AdKind::Rewarded), 4);
}

TEST_F(AdRewardsTest, ThirdAdvertisementOnFreshProfileCountsFromTwoKeys) {
  for (int i = 0; i < 3; ++i) w.manager().ShowRewardedForKey3(&w.progress());
  EXPECT_EQ(w.store().GetInt(game::kKeys, -1), 7);
}

TEST_F(AdRewardsTest, ThreeAdvertisementsNotReadyChangesNothingButTheText) {
  w.store().SetInt(game::kKeys, 4);
  w.store().SetInt(game::kAdsWatched3, 2);
  w.progress().setValue(2);
  w.ads().rewardedAvailable = false;
  // The snapshot covers the whole store, so a changed value under any key fails the test. With 2
  // already watched, a ready advertisement would have completed the round and paid.
  const auto before = w.store().values();

  w.manager().ShowRewardedForKey3(&w.progress());

  EXPECT_EQ(w.store().values(), before);
  EXPECT_FLOAT_EQ(w.progress().value(), 2);
  EXPECT_EQ(w.keysText().text, "4");
  EXPECT_TRUE(w.ads().shows().empty());
}

// In C++ -7 % 3 is -1, so a bare remainder can leave the range 0 to 2 that the counter keeps. The
// exact value is not pinned, only its range and that the slider shows the stored number.
TEST_F(AdRewardsTest, CorruptProgressStillCyclesWithinRange) {
  w.store().SetInt(game::kAdsWatched3, -7);
  w.manager().ShowRewardedForKey3(&w.progress());
  const int watched = w.store().GetInt(game::kAdsWatched3, -1);
  EXPECT_GE(watched, 0);
  EXPECT_LE(watched, 2);
  EXPECT_FLOAT_EQ(w.progress().value(), static_cast<float>(watched));
}

TEST_F(AdRewardsTest, ThreeAdvertisementsWithoutSliderStillPays) {
  // Starting at 2 makes this the paying show: the missing slider is logged, yet the keys go to 2 +
  // 5 = 7 and the counter still wraps to 0.
  w.store().SetInt(game::kAdsWatched3, 2);
  w.manager().ShowRewardedForKey3(nullptr);
  EXPECT_EQ(w.store().GetInt(game::kKeys, -1), 7);
  EXPECT_EQ(w.store().GetInt(game::kAdsWatched3, -1), 0);
  EXPECT_TRUE(w.t.log().contains("no progress slider"));
}

struct CarCase {
  const char* name;
  bool ready;
  bool owned;
  int shows;
};

class CarForAdTest : public ::testing::TestWithParam<CarCase> {};

// Ownership is the presence of the key named after the car's object, here Sedan, so the refused
// case checks that no key exists instead of looking for a 0.
TEST_P(CarForAdTest, OwnsTheCarOnlyWithReadyAdvertisement) {
  const CarCase& c = GetParam();
  ads_test::AdsWorld w;
  ASSERT_TRUE(w.enter("MainMenu", ads_test::managerScene("", R"(, {"name": "Cars", "children": [{"name": "Sedan"}]})")));
  w.ads().rewardedAvailable = c.ready;
  w.manager().buycarbyad(&w.object("Cars/Sedan"));
  EXPECT_EQ(w.store().HasKey(game::ownedKey("Sedan")), c.owned);
  if (c.owned) {
    EXPECT_EQ(w.store().GetInt(game::ownedKey("Sedan"), 0), 1);
  }
  EXPECT_EQ(w.shows(AdKind::Rewarded), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarForAdTest,
                         ::testing::Values(CarCase{"Ready", true, true, 1}, CarCase{"NotReady", false, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A null car is refused before the show is requested; otherwise the player would watch an
// advertisement and receive nothing.
TEST_F(AdRewardsTest, CarForAdWithoutCarShowsNothing) {
  w.manager().buycarbyad(nullptr);
  EXPECT_TRUE(w.ads().shows().empty());
  EXPECT_TRUE(w.store().values().empty());
}

// The scene's buttons reach the operations by their names, with the slider
// and car objects as arguments.
TEST(AdManagerBindings, ButtonsCallOperationsByName) {
  ads_test::AdsWorld w;
  // One stored advertisement lets a single click move the slider to 2, which shows that the click
  // reached the operation with its slider argument, without completing a round.
  w.store().SetInt(game::kAdsWatched3, 1);
  ASSERT_TRUE(w.enter("MainMenu", ads_test::managerScene("", R"(,
    {"name": "Cars", "children": [{"name": "Coupe"}]},
    {"name": "Buttons", "children": [
      {"name": "Key3", "components": [{"type": "Button", "onClick": [
        {"target": "Scripts", "component": "admanager", "op": "ShowRewardedForKey3", "arg": "Canvas/Progress"}]}]},
      {"name": "Car", "components": [{"type": "Button", "onClick": [
        {"target": "Scripts", "component": "admanager", "op": "buycarbyad", "arg": "Cars/Coupe"}]}]},
      {"name": "Coins", "components": [{"type": "Button", "onClick": [
        {"target": "Scripts", "component": "admanager", "op": "showrewardedad"}]}]}
    ]})")));
  auto click = [&](const std::string& path) { return w.object(path).getComponent<platform::Button>()->click(); };
  EXPECT_TRUE(click("Buttons/Key3"));
  EXPECT_TRUE(click("Buttons/Car"));
  EXPECT_TRUE(click("Buttons/Coins"));
  EXPECT_FLOAT_EQ(w.progress().value(), 2);
  EXPECT_TRUE(w.store().HasKey(game::ownedKey("Coupe")));
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), 6000);
}

TEST(AdManagerBindings, EveryOperationIsReflectedUnderItsName) {
  ads_test::AdsWorld w;
  using platform::ArgKind;
  // Scene data names an operation and passes an argument of one kind, so scenes depend on both the
  // spelling and the kind. ShowRewardedForKey3 takes the slider component, buycarbyad the car
  // object.
  const std::pair<const char*, ArgKind> ops[] = {
      {"showrewardedad", ArgKind::None},      {"ShowRewardedForKey1", ArgKind::None},
      {"ShowRewardedForKey3", ArgKind::Component}, {"showinterstitialad", ArgKind::String},
      {"showad", ArgKind::None},              {"buycarbyad", ArgKind::Object},
      {"UpdateKeysText", ArgKind::None},      {"SetClaimTrue", ArgKind::None},
      {"SetCloseTrue", ArgKind::None},        {"SetCloseFalse", ArgKind::None},
      {"Claim", ArgKind::None},               {"Close", ArgKind::None},
      {"checkreward", ArgKind::None}};
  const platform::TypeInfo* info = w.world().registry().find("admanager");
  ASSERT_NE(info, nullptr);
  for (const auto& [name, kind] : ops) {
    const platform::OpInfo* op = info->op(name);
    ASSERT_NE(op, nullptr) << name;
    EXPECT_EQ(op->kind, kind) << name;
  }
  const platform::TypeInfo* added = w.world().registry().find("Added");
  ASSERT_NE(added, nullptr);
  for (const char* name : {"delete", "plus2000", "x3", "OpenScene", "OpenLink"}) EXPECT_NE(added->op(name), nullptr) << name;
  EXPECT_NE(w.world().registry().find("AdButtonEnabler"), nullptr);
  EXPECT_NE(w.world().registry().find("AdChecker"), nullptr);
}

}  // namespace
