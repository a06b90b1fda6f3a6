// The buttons around the advertisement manager (Added) and the two
// behaviours that show advertisement buttons only while one is ready.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ads_world.h"
#include "platform/app/application.h"
#include "profile/AdButtonEnabler.h"
#include "profile/Added.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace {

using platform::AdKind;

// The garage with the manager and an Added bound to it on "Buttons".
std::string buttonsScene(const std::string& extraObjects = "") {
  // The block begins with a comma because managerScene puts it straight after the Canvas object;
  // `extraObjects` follows in the same list and needs its own leading comma. Buttons is listed
  // before Scripts, so its "ad" names an object that comes later.
  return ads_test::managerScene("", R"(,
    {"name": "Buttons", "components": [{"type": "Added", "ad": "Scripts"}]})" + extraObjects);
}

class AddedTest : public ::testing::Test {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so the bodies may rely on the
  // scene being there.
  void SetUp() override { ASSERT_TRUE(w.enter("MainMenu", buttonsScene())); }
  // Looked up again on each call and not kept, so no pointer outlives a scene change.
  game::Added& added() { return *w.object("Buttons").getComponent<game::Added>(); }
  ads_test::AdsWorld w;
};

struct TripleCase {
  const char* name;
  int korkad;  // -1: no key
  int coins;   // -1: no key
  bool online;
  bool ready;
  int expectedCoins;  // -1: still no key
  int interstitials;
};

class TripleRewardTest : public ::testing::TestWithParam<TripleCase> {};

TEST_P(TripleRewardTest, AddsTwiceKorkad) {
  const TripleCase& c = GetParam();
  ads_test::AdsWorld w;
  // A negative value leaves the key out altogether, which is a different case from storing 0. The
  // keys are written before the scene loads, so the manager starts with them in place.
  if (c.korkad >= 0) w.store().SetInt(game::kKorkad, c.korkad);
  if (c.coins >= 0) w.store().SetInt(game::kCurrency, c.coins);
  ASSERT_TRUE(w.enter("MainMenu", buttonsScene()));
  w.reachability().setReachable(c.online);
  w.ads().interstitialAvailable = c.ready;

  w.object("Buttons").getComponent<game::Added>()->x3();

  // Reads with -1 as the fallback, so a key that was never written shows up as -1 and cannot be
  // mistaken for a balance of 0.
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), c.expectedCoins);
  EXPECT_EQ(w.shows(AdKind::Interstitial), c.interstitials);
  EXPECT_EQ(w.shows(AdKind::Rewarded), 0);
  // A race is tripled once: what was paid is gone, a second press pays nothing more.
  EXPECT_EQ(w.store().HasKey(game::kKorkad), c.korkad >= 0 && c.interstitials == 0);
  // The second press finds the key gone after a payment, or is refused again for the same reason
  // as the first. Either way the balance stays the same.
  w.object("Buttons").getComponent<game::Added>()->x3();
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), c.expectedCoins);
}

// Korkad ends at 100 + 2 * 5 = 110. On a fresh profile 3800 is 2 * 400 on top of 3000, so a
// missing balance counts as 3000. With neither key the advertisement is shown but no balance is
// written. The huge run would come to 4000000005, more than an int can hold, and stops at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, TripleRewardTest,
                         ::testing::Values(TripleCase{"Korkad", 5, 100, true, true, 110, 1},
                                           TripleCase{"NoKorkadAddsNothing", -1, 100, true, true, 100, 1},
                                           TripleCase{"RaceCoinsOnAFreshProfile", 400, -1, true, true, 3800, 1},
                                           TripleCase{"NothingToTripleWritesNothing", -1, -1, true, true, -1, 1},
                                           TripleCase{"AHugeRunStopsAtTheTop", 2000000000, 5, true, true, INT_MAX, 1},
                                           TripleCase{"Offline", 5, 100, false, true, 100, 0},
                                           TripleCase{"NotReady", 5, 100, true, false, 100, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

struct CoinButtonCase {
  const char* name;
  bool online;
  bool ready;
  int expectedCoins;  // -1: no key
};

class CoinButtonTest : public ::testing::TestWithParam<CoinButtonCase> {};

TEST_P(CoinButtonTest, PaysOnlyOnlineWithReadyAdvertisement) {
  const CoinButtonCase& c = GetParam();
  ads_test::AdsWorld w;
  ASSERT_TRUE(w.enter("MainMenu", buttonsScene()));
  // Both conditions are set after the scene has run its first frame, so the press has to go by
  // their state at that moment and not by what held at the start.
  w.reachability().setReachable(c.online);
  w.ads().rewardedAvailable = c.ready;
  w.object("Buttons").getComponent<game::Added>()->plus2000();
  EXPECT_EQ(w.store().GetInt(game::kCurrency, -1), c.expectedCoins);
  // A positive expected balance stands for "paid" and goes with exactly one rewarded show. The
  // total on the next line covers the other kinds, so no interstitial may slip in.
  EXPECT_EQ(w.shows(AdKind::Rewarded), c.expectedCoins > 0 ? 1 : 0);
  EXPECT_EQ(w.ads().shows().size(), c.expectedCoins > 0 ? 1u : 0u);
}

// The expected 6000 is the whole balance after the press, from a profile without a coin key, not
// the amount paid. A refused press leaves the key absent.
INSTANTIATE_TEST_SUITE_P(Cases, CoinButtonTest,
                         ::testing::Values(CoinButtonCase{"OnlineReady", true, true, 6000},
                                           CoinButtonCase{"Offline", false, true, -1},
                                           CoinButtonCase{"NotReady", true, false, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AddedTest, WithoutManagerButtonsOnlyLog) {
  // Cleared after the scene has started, so both buttons have to check the reference when pressed.
  added().ad = nullptr;
  added().plus2000();
  added().x3();
  EXPECT_TRUE(w.ads().shows().empty());
  EXPECT_TRUE(w.t.log().contains("no advertisement manager"));
}

TEST_F(AddedTest, DeleteResetsTheWholeProfile) {
  w.store().SetInt(game::kCurrency, 50000);
  w.store().SetInt(game::kKeys, 40);
  w.store().SetInt(game::ownedKey("Sedan"), 1);
  w.store().SetString(game::kSelectedScene, "Highway");
  w.t.frames(1);
  // The button reaches it by its scene name.
  ASSERT_TRUE(w.world().registry().call(added(), "delete", {}));
  // One more frame runs before the check, so the profile must also stay empty: nothing in the
  // scene may write old or default values back.
  w.t.frames(1);
  EXPECT_TRUE(w.store().values().empty());
  // The fallback 1 comes back and not the 40 stored above, which shows the key is gone.
  EXPECT_EQ(w.store().GetInt(game::kKeys, 1), 1);
}

TEST_F(AddedTest, OpenSceneReplacesTheCurrentScene) {
  w.world().scenes().registerScene("Highway", [](platform::Scene& s) { s.createObject("Road"); });
  added().OpenScene("Highway");
  // The scene is checked only after a frame, so the switch may happen at a frame boundary and not
  // inside the call.
  w.t.frames(1);
  EXPECT_EQ(w.world().scenes().activeSceneName(), "Highway");
  EXPECT_NE(w.world().find("Road"), nullptr);
}

TEST_F(AddedTest, OpenLinkGoesThroughTheApplication) {
  added().OpenLink("https://example.org/game");
  const auto& opened = w.world().service<platform::Application>().openedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/game");
}

// AdButtonEnabler ---------------------------------------------------------------

class AdButtonEnablerTest : public ::testing::Test {
 protected:
  // The enabler on its own object, driving "AdButton"; or (self) on the button itself.
  bool start(bool self = false) {
    // The two layouts differ in what hiding the button does: on its own object the enabler is
    // untouched, while in the self case it switches off the very object it sits on. Loading runs
    // the first frame, so readiness has to be set before calling this.
    const std::string enabler = self ? R"(,
      {"name": "AdButton", "components": [{"type": "AdButtonEnabler", "AdButton": "AdButton"}]})"
                                     : R"(,
      {"name": "AdButton"},
      {"name": "Enabler", "components": [{"type": "AdButtonEnabler", "AdButton": "AdButton"}]})";
    return w.enter("MainMenu", ads_test::managerScene("", enabler));
  }
  void setReady(bool ready) { w.ads().interstitialAvailable = ready; }
  ads_test::AdsWorld w;
};

// Sets no readiness, so it relies on the simulated provider having an interstitial available from
// the start.
TEST_F(AdButtonEnablerTest, ShowsAtOnceWhenReady) {
  ASSERT_TRUE(start());
  EXPECT_TRUE(w.active("AdButton"));
}

TEST_F(AdButtonEnablerTest, FollowsReadinessEveryTwoSeconds) {
  setReady(false);
  ASSERT_TRUE(start());  // the first frame has run: checked at its start
  EXPECT_FALSE(w.active("AdButton"));

  setReady(true);
  // 1.9 s stays short of the check at 2 s, and the further 0.2 s goes past it.
  w.t.seconds(1.9);
  EXPECT_FALSE(w.active("AdButton")) << "not before the next check";
  w.t.seconds(0.2);
  EXPECT_TRUE(w.active("AdButton"));

  // The next check is 2 s after that one, about 1.9 s from now.
  setReady(false);
  // In total 3.7 s have now passed, before the check at about 4 s; the 0.5 s below crosses it.
  w.t.seconds(1.6);
  EXPECT_TRUE(w.active("AdButton"));
  w.t.seconds(0.5);
  EXPECT_FALSE(w.active("AdButton"));
}

// The checks must not hang on the object being active, or a hidden enabler would never show its
// button again.
TEST_F(AdButtonEnablerTest, KeepsCheckingWhileItsObjectIsInactive) {
  setReady(false);
  ASSERT_TRUE(start());
  w.object("Enabler").SetActive(false);
  setReady(true);
  w.t.seconds(2.1);
  EXPECT_TRUE(w.active("AdButton"));
}

TEST_F(AdButtonEnablerTest, ButtonThatIsItsOwnObjectComesBack) {
  setReady(false);
  ASSERT_TRUE(start(/*self=*/true));
  EXPECT_FALSE(w.active("AdButton"));
  setReady(true);
  w.t.seconds(2.1);
  EXPECT_TRUE(w.active("AdButton"));
}

TEST_F(AdButtonEnablerTest, StopsOnceDestroyed) {
  setReady(false);
  ASSERT_TRUE(start());
  // Removes only the component; its object stays. The frame that follows lets the removal take
  // effect before readiness changes.
  w.world().destroy(w.object("Enabler").getComponent<game::AdButtonEnabler>());
  w.t.frames(1);
  setReady(true);
  // Long enough for two more checks, at about 2 s and 4 s, had they gone on.
  w.t.seconds(4.5);
  EXPECT_FALSE(w.active("AdButton"));
}

// AdChecker -----------------------------------------------------------------------

TEST(AdCheckerTest, ButtonFollowsRewardedReadinessEveryFrame) {
  ads_test::AdsWorld w;
  ASSERT_TRUE(w.enter("MainMenu", ads_test::managerScene("", R"(,
    {"name": "Plus5K", "active": false},
    {"name": "Checker", "components": [{"type": "AdChecker", "adsc": "Scripts", "Plus5KAd": "Plus5K"}]})")));
  EXPECT_TRUE(w.active("Plus5K"));
  // The button is on before the loop, so each of the three steps is a real change, and a single
  // frame must be enough for it to follow.
  for (bool ready : {false, true, false}) {
    w.ads().rewardedAvailable = ready;
    w.t.frames(1);
    EXPECT_EQ(w.active("Plus5K"), ready);
  }
  // Interstitial readiness does not matter to it.
  w.ads().rewardedAvailable = true;
  w.ads().interstitialAvailable = false;
  w.t.frames(1);
  EXPECT_TRUE(w.active("Plus5K"));
}

}  // namespace
