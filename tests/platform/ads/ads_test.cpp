// The advertising service: the stand-by one, and the simulated provider's
// readiness, load delay and record of shows.

#include <gtest/gtest.h>

#include "platform/ads/advertising.h"
#include "support/service_world.h"

using platform::AdKind;
using platform::Advertising;
using platform::SimulatedAds;

namespace {

// Checks the advertising service as a world without a provider supplies it, then through the
// simulated provider in the shared fixture. The fixture tests set the provider's public settings,
// call initialize, move the clock with the world's helpers, and read back readiness and the list
// of shows. Settings come before initialize so that the first load already follows them. A show is
// recorded whether or not an ad was ready, and its displayed flag tells the two cases apart.
TEST(AdvertisingTest, StandByServiceIsNeverReady) {
  platform::ManualClock clock;
  platform::World world(clock);  // no provider set up
  Advertising& ads = world.service<Advertising>();
  ads.initialize();
  EXPECT_FALSE(ads.isInitialized());
  EXPECT_FALSE(ads.isInterstitialReady());
  EXPECT_FALSE(ads.isRewardedReady());
  ads.showRewarded();  // harmless
  EXPECT_EQ(platform::simulatedAds(world), nullptr);
}

class SimulatedAdsTest : public ::testing::Test {
 protected:
  // The world t is declared before ads, so it is fully built when the reference binds to its
  // provider. Swapping the two members would read a world that does not exist yet.
  SimulatedAdsTest() : ads(*platform::simulatedAds(t.world)) { t.frames(1); }

  testing_support::ServiceWorld t;
  SimulatedAds& ads;
};

TEST_F(SimulatedAdsTest, NothingIsReadyBeforeInitialising) {
  EXPECT_FALSE(ads.isInitialized());
  EXPECT_FALSE(ads.isInterstitialReady());
  ads.showInterstitial();
  // A fatal check, because the next line indexes the list.
  ASSERT_EQ(ads.shows().size(), 1u);
  EXPECT_FALSE(ads.shows()[0].displayed);
  ads.initialize();
  EXPECT_TRUE(ads.isInitialized());
  EXPECT_TRUE(ads.isInterstitialReady());  // no load delay by default
  EXPECT_TRUE(ads.isRewardedReady());
}

TEST_F(SimulatedAdsTest, EachKindLoadsAgainAfterTheDelayInRealTime) {
  ads.loadDelaySeconds = 2;
  ads.initialize();
  t.seconds(1.9);
  EXPECT_FALSE(ads.isRewardedReady());
  // 1.9 s and 0.2 s add up to 2.1 s, just past the 2 s delay.
  t.seconds(0.2);
  EXPECT_TRUE(ads.isRewardedReady());
  EXPECT_TRUE(ads.isInterstitialReady());

  ads.showRewarded();
  EXPECT_FALSE(ads.isRewardedReady());
  EXPECT_TRUE(ads.isInterstitialReady());  // the other kind is untouched
  // A paused game (time scale 0) does not hold the loading back.
  t.world.time().setTimeScale(0);
  // Loading restarted at the show, so 2.1 s from there covers the 2 s delay. Scaled time stands
  // still here, so a load timed by it would still be waiting.
  t.seconds(2.1);
  EXPECT_TRUE(ads.isRewardedReady());
}

TEST_F(SimulatedAdsTest, RecordsEveryShowWithItsKindAndTime) {
  ads.loadDelaySeconds = 10;
  ads.initialize();
  t.seconds(10);
  // No frame runs between this reading and the shows, so the recorded time can be compared with it
  // directly.
  const double shownAt = t.world.time().realtimeSinceStartup();
  ads.showInterstitial();
  ads.showInterstitial();  // the next one is still loading
  ads.showRewarded();

  ASSERT_EQ(ads.shows().size(), 3u);
  EXPECT_EQ(ads.shows()[0].kind, AdKind::Interstitial);
  EXPECT_TRUE(ads.shows()[0].displayed);
  EXPECT_DOUBLE_EQ(ads.shows()[0].realTime, shownAt);
  EXPECT_FALSE(ads.shows()[1].displayed);
  EXPECT_EQ(ads.shows()[2].kind, AdKind::Rewarded);
  EXPECT_TRUE(ads.shows()[2].displayed);
  EXPECT_EQ(ads.displayedCount(AdKind::Interstitial), 1);
  EXPECT_EQ(ads.displayedCount(AdKind::Rewarded), 1);
}

TEST_F(SimulatedAdsTest, UnavailableKindIsNeverReady) {
  ads.rewardedAvailable = false;
  ads.initialize();
  EXPECT_FALSE(ads.isRewardedReady());
  EXPECT_TRUE(ads.isInterstitialReady());
  ads.showRewarded();
  EXPECT_EQ(ads.displayedCount(AdKind::Rewarded), 0);
}

}  // namespace
