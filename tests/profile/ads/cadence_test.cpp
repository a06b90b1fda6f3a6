// The interstitial cadence at the start of each race scene, the reward offer
// panel it opens every third start, and the advertising start-up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads_world.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace {

using platform::AdKind;

// Enters scenes in a simulated world and checks when the reward offer panel opens, what its
// buttons do, and who starts the advertising runtime. A table drives single scene entries from a
// seeded profile, and a longer run replays visits on one world so that the stored counter carries
// over. The panel tests share a fixture that has already entered a race on an empty profile, so
// the panel is open before the body runs. The counter and the interstitial's availability have to
// be set before a scene is entered, because the entry reads them.
struct CadenceCase {
  const char* name;
  const char* scene;
  int storedCount;  // -1: no "AdCnt" key
  int multiplayer;  // -1: no "Multiplayer" key
  bool interstitialReady;
  bool panelShown;
  int storedAfter;  // -1: still no key
};

class CadenceTest : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(CadenceTest, OffersPanelEveryThirdRaceStart) {
  const CadenceCase& c = GetParam();
  ads_test::AdsWorld w;
  if (c.storedCount >= 0) w.store().SetInt(game::kAdCnt, c.storedCount);
  if (c.multiplayer >= 0) w.store().SetInt(game::kMultiplayer, c.multiplayer);
  w.ads().interstitialAvailable = c.interstitialReady;

  ASSERT_TRUE(w.enter(c.scene));

  EXPECT_EQ(w.active("Canvas/AdReward"), c.panelShown);
  EXPECT_EQ(w.active("Canvas/AdReward/Claim"), c.panelShown);
  EXPECT_FALSE(w.active("Canvas/AdReward/Close")) << "the close button comes later";
  // Reading with a default of -1 tells a missing key from a stored 0, so the fresh garage row also
  // proves that the entry created no counter.
  EXPECT_EQ(w.store().GetInt(game::kAdCnt, -1), c.storedAfter);
  // The cadence offers a rewarded advertisement; it never shows one itself.
  EXPECT_TRUE(w.ads().shows().empty());
  if (c.panelShown) {
    EXPECT_EQ(w.manager().fun, "ADcnt");
  }
}

// The count before the start decides: 0, 3 and 6 divide by three and open the panel, 1 and 2 do
// not. The start is counted even when the panel stays shut, so a stored 3 without a ready
// interstitial still becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CadenceTest,
    ::testing::Values(
        CadenceCase{"FirstRaceOnFreshProfile", "Race", -1, -1, true, true, 1},
        CadenceCase{"Counter1", "Race", 1, 0, true, false, 2},
        CadenceCase{"Counter2", "Race", 2, 0, true, false, 3},
        CadenceCase{"Counter3", "Race", 3, 0, true, true, 4},
        CadenceCase{"Counter6", "Race", 6, 0, true, true, 7},
        // Online: nothing shows, but the start still counts.
        CadenceCase{"OnlineRace", "Race", 0, 1, true, false, 1},
        CadenceCase{"OnlyOneMeansOnline", "Race", 0, 2, true, true, 1},
        CadenceCase{"NoInterstitialReady", "Race", 3, 0, false, false, 4},
        CadenceCase{"GarageFreshProfile", "MainMenu", -1, -1, true, false, -1},
        CadenceCase{"GarageKeepsCounter", "MainMenu", 3, 0, true, false, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CadenceTest, GarageVisitsNeverCount) {
  ads_test::AdsWorld w;
  struct Visit {
    const char* scene;
    bool panel;
    int counter;
  };
  // The race starts read 0, 1, 2, 3 and 4 in turn, so the first and the fourth open the panel; the
  // garage visits between them leave the counter where it was.
  const std::vector<Visit> visits = {{"MainMenu", false, -1}, {"Race", true, 1},  {"MainMenu", false, 1},
                                     {"Race", false, 2},      {"Race", false, 3}, {"MainMenu", false, 3},
                                     {"Race", true, 4},       {"Race", false, 5}};
  for (size_t i = 0; i < visits.size(); ++i) {
    ASSERT_TRUE(w.enter(visits[i].scene));
    EXPECT_EQ(w.active("Canvas/AdReward"), visits[i].panel) << "visit " << i;
    EXPECT_EQ(w.store().GetInt(game::kAdCnt, -1), visits[i].counter) << "visit " << i;
  }
}

// Adding one to the largest int would overflow, which is undefined for a signed int in C++. The
// test only requires that the entry succeeds and the counter moves off that value; which value
// follows is left open.
TEST(CadenceTest, HugeCorruptCounterDoesNotBreakTheStart) {
  ads_test::AdsWorld w;
  w.store().SetInt(game::kAdCnt, 2147483647);
  ASSERT_TRUE(w.enter("Race"));
  EXPECT_NE(w.store().GetInt(game::kAdCnt, 0), 2147483647);
}

class OfferPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.enter("Race"));  // fresh profile: counter 0 opens the panel
    ASSERT_TRUE(w.active("Canvas/AdReward"));
  }
  ads_test::AdsWorld w;
};

TEST_F(OfferPanelTest, CloseButtonJoinsTwoAndAHalfSecondsAfterClaim) {
  EXPECT_TRUE(w.active("Canvas/AdReward/Claim"));
  // The clock adds up: 2.4 and then 2.6 seconds lie on either side of the 2.5 second delay.
  w.t.seconds(2.4);
  EXPECT_FALSE(w.active("Canvas/AdReward/Close"));
  w.t.seconds(0.2);
  EXPECT_TRUE(w.active("Canvas/AdReward/Close"));
  EXPECT_TRUE(w.active("Canvas/AdReward/Claim"));
}

TEST_F(OfferPanelTest, ClaimPaysAndHides) {
  w.manager().Claim();
  // No coins were stored, so the 3000 reward lands on the 3000 a new player starts with.
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), 6000);
  EXPECT_EQ(w.shows(AdKind::Rewarded), 1);
  EXPECT_FALSE(w.active("Canvas/AdReward"));
  EXPECT_FALSE(w.active("Canvas/AdReward/Claim"));
}

TEST_F(OfferPanelTest, ClaimWithoutReadyAdvertisementStillHidesButPaysNothing) {
  w.ads().rewardedAvailable = false;
  w.manager().Claim();
  EXPECT_FALSE(w.store().HasKey(game::kCurrency));
  EXPECT_FALSE(w.active("Canvas/AdReward"));
}

TEST_F(OfferPanelTest, CloseHidesWithoutReward) {
  // Past the 2.5 second delay the close button is showing, so its absence afterwards is the work
  // of Close.
  w.t.seconds(3);
  w.manager().Close();
  EXPECT_FALSE(w.active("Canvas/AdReward"));
  EXPECT_FALSE(w.active("Canvas/AdReward/Close"));
  EXPECT_FALSE(w.store().HasKey(game::kCurrency));
  EXPECT_TRUE(w.ads().shows().empty());
}

TEST_F(OfferPanelTest, SetCloseFalseHidesBothButtons) {
  w.t.seconds(3);
  w.manager().SetCloseFalse();
  EXPECT_FALSE(w.active("Canvas/AdReward/Close"));
  EXPECT_FALSE(w.active("Canvas/AdReward/Claim"));
}

TEST_F(OfferPanelTest, TestDriveHidesPanelAndAsksForInterstitialRegardless) {
  w.ads().interstitialAvailable = false;
  // showad requests the interstitial without asking whether one is ready, so the request is
  // recorded although availability is off.
  w.manager().showad();
  EXPECT_FALSE(w.active("Canvas/AdReward"));
  ASSERT_EQ(w.ads().shows().size(), 1u);
  EXPECT_EQ(w.ads().shows()[0].kind, AdKind::Interstitial);
  EXPECT_FALSE(w.store().HasKey(game::kCurrency));
}

TEST_F(OfferPanelTest, OtherReasonsOfferNothing) {
  w.manager().Close();
  w.manager().showinterstitialad("menu");
  EXPECT_EQ(w.manager().fun, "menu");
  EXPECT_FALSE(w.active("Canvas/AdReward"));
  EXPECT_TRUE(w.ads().shows().empty());
}

// An advertising runtime that counts how often it was started.
struct CountingAds : platform::Advertising {
  bool started = false;
  int initializeCalls = 0;
  bool isInitialized() const override { return started; }
  void initialize() override {
    ++initializeCalls;
    started = true;
  }
};

TEST(AdServiceStart, ManagerStartsTheRuntimeOnlyWhenNeeded) {
  for (bool already : {false, true}) {
    ads_test::AdsWorld w;
    auto ads = std::make_shared<CountingAds>();
    ads->started = already;
    // The replacement goes in before the scene loads, because the manager looks for the runtime as
    // it wakes. The test keeps its own pointer to read the counter afterwards.
    w.world().setService<platform::Advertising>(ads);
    ASSERT_TRUE(w.enter("MainMenu"));
    EXPECT_TRUE(ads->started);
    EXPECT_EQ(ads->initializeCalls, already ? 0 : 1) << "already started: " << already;
  }
}

TEST(AdServiceStart, SimulatedProviderIsReadyOnceTheManagerWakes) {
  ads_test::AdsWorld w;
  EXPECT_FALSE(w.ads().isInitialized());
  ASSERT_TRUE(w.enter("MainMenu"));
  EXPECT_TRUE(w.ads().isInitialized());
  EXPECT_TRUE(w.manager().checkreward());
}

}  // namespace
