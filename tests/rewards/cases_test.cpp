// The case panel: openings within their limits and what the labels say,
// car cases that never give an owned car and end when empty, the all-cars
// case closing the car cases, the cash amount, advertisements and social
// bonuses, corrupt stored limits, and how evenly a car case draws.

#include <map>
#include <string>
#include <vector>

#include "platform/racing/vehicle_catalogue.h"
#include "profile/keys.h"
#include "cases_world.h"

namespace cases_test {
namespace {

using game::GiftSystem;

// One row drives the shared loop body through a member function pointer, so four different
// handlers are held to the same rules. storedLeft goes into the store under limitKey before the
// panel opens, and labelAfter is the text expected after one opening, written as left / maximum.
struct OpenCase {
  const char* name;
  void (GiftSystem::*op)(int);
  const char* limitKey;
  const char* label;
  const char* button;
  int storedLeft;
  const char* labelAfter;
};

TEST_F(CasesTest, AnOpeningTakesTheKeysAndOneOpeningAndASecondPressOnAnEmptyLimitDoesNothing) {
  const std::vector<OpenCase> cases = {
      {"RU, last opening", &GiftSystem::onCaseRU, "RUCaseLimits", "Panel/Limits/RU", "Panel/Buttons/RU", 1, "0 / 5"},
      {"random, last opening", &GiftSystem::onRandomCase, "RandomCaseLimits", "Panel/Limits/Random", "Panel/Buttons/Random", 1, "0 / 4"},
      {"premium, two left", &GiftSystem::onCasePremium, "PRECaseLimits", "Panel/Limits/Premium", "Panel/Buttons/Premium", 2, "1 / 2"},
      {"cash, last opening", &GiftSystem::onCashCase, "GoldLimit", "Panel/Limits/Cash", "Panel/Buttons/Cash", 1, "0 / 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives a row, so keys, limits and cars left by the previous case must go before
    // this row's values are set. They are set ahead of open() because the panel takes its labels
    // from the store when it starts.
    tw.store().DeleteAll();
    tw.store().SetInt(game::kKeys, 10);
    tw.store().SetInt(c.limitKey, c.storedLeft);
    open();
    (gifts().*c.op)(3);
    EXPECT_EQ(key("Keys"), 7);
    EXPECT_EQ(text("Panel/Keys"), "7");
    EXPECT_EQ(key(c.limitKey), c.storedLeft - 1);
    EXPECT_EQ(text(c.label), c.labelAfter);
    EXPECT_TRUE(active("Panel/Screens"));
    EXPECT_FALSE(active("Music"));
    // Only rows that began with one opening are now exhausted. The premium row went from 2 to 1,
    // so a second press there would rightly open again.
    if (c.storedLeft != 1) continue;
    // Exhausted: the next press changes nothing, shows nothing.
    object("Panel/Screens").SetActive(false);
    // The first press has already given a car or coins, so the second is compared with this
    // snapshot and not with an empty profile.
    const auto ownedBefore = owned();
    const int coinsBefore = key("Currency");
    (gifts().*c.op)(3);
    // Seven keys would still pay the price of 3, so it is the spent limit that stops this press,
    // not a lack of keys.
    EXPECT_EQ(key("Keys"), 7);
    EXPECT_EQ(key(c.limitKey), 0);
    EXPECT_EQ(owned(), ownedBefore);
    EXPECT_EQ(key("Currency"), coinsBefore);
    EXPECT_FALSE(active("Panel/Screens"));
    EXPECT_FALSE(active("Alert"));
    // A car case's button is only closed at the next refresh; the cash case closes its own at once.
    const bool carCase = std::string(c.limitKey) != "GoldLimit";
    EXPECT_EQ(interactable(c.button), carCase);
    gifts().UpdateCasesGO();
    EXPECT_FALSE(interactable(c.button));
  }
}

TEST_F(CasesTest, WithoutKeysOrOpeningsAPressDoesNothing) {
  // Each row breaks exactly one condition: 2 keys against a price of 3 with 5 openings left, then
  // 50 keys with none left. Either alone must stop the press, and without an alert.
  struct Case {
    const char* name;
    int keys;
    int left;
  };
  for (const Case& c : std::vector<Case>{{"one key short", 2, 5}, {"no openings", 50, 0}}) {
    SCOPED_TRACE(c.name);
    tw.store().DeleteAll();
    tw.store().SetInt(game::kKeys, c.keys);
    tw.store().SetInt(game::kRUCaseLimits, c.left);
    open();
    gifts().onCaseRU(3);
    EXPECT_EQ(key("Keys"), c.keys);
    EXPECT_EQ(key("RUCaseLimits"), c.left);
    EXPECT_TRUE(owned().empty());
    EXPECT_FALSE(active("Panel/Screens"));
    EXPECT_FALSE(active("Alert"));
  }
}

TEST_F(CasesTest, OpeningsLabelsAndKeysShowWhatIsStoredWhenThePanelStarts) {
  tw.store().SetInt(game::kRandomCaseLimits, 2);
  tw.store().SetInt(game::kAdsWatched3, 5);
  open();
  EXPECT_EQ(text("Panel/Keys"), "2");  // no "Keys" stored: a new player's 2, as everywhere
  // Only the random limit was stored, as 2. The other cases have no stored limit and must show
  // their full maximum, so a missing key counts as untouched and not as zero.
  const std::map<std::string, std::string> labels = {{"Cash", "10 / 10"}, {"RU", "5 / 5"}, {"Random", "2 / 4"},
                                                     {"GER", "3 / 3"},   {"Premium", "2 / 2"}, {"All", "1 / 1"}};
  for (const auto& [name, label] : labels) EXPECT_EQ(text("Panel/Limits/" + name), label) << name;
  // The stored count is 5 but the bar stands at 2, so the slider does not show the raw stored
  // number.
  EXPECT_FLOAT_EQ(object("Panel/Progress").getComponent<platform::Slider>()->value(), 2.0f);
}

TEST_F(CasesTest, ACarCaseGivesOnlyCarsNotOwnedAndEndsWhenNoneIsLeft) {
  tw.store().SetInt(game::kKeys, 100);
  tw.store().SetInt("AlphaOwned", 1);
  open();
  // Gamma is bought in the garage while the panel is open: it is not given either.
  tw.store().SetInt("GammaOwned", 1);
  // With Alpha owned before the panel opened and Gamma after, Beta is the one car left, which
  // makes the draw predictable. Gamma is refused only if ownership is read at the press and not
  // just when the panel starts.
  gifts().onCaseRU(1);
  EXPECT_EQ(owned(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // Type text, picture and flag come from separate lists that run parallel to the cars, so all
  // three are checked to belong to the same row.
  EXPECT_EQ(text("Panel/Screens/RU/Type"), "TYPE Beta");
  EXPECT_EQ(object("Panel/Screens/RU/Car").getComponent<platform::Image>()->sprite.name, "pictures/Beta");
  EXPECT_EQ(object("Panel/Screens/RU/Flag").getComponent<platform::Image>()->sprite.name, "flags/Beta");
  EXPECT_EQ(gifts().CarInd, 1);
  EXPECT_EQ(key("Keys"), 99);

  // Nothing left: the alert, the ended flag, the button closed, nothing spent.
  gifts().onCaseRU(1);
  EXPECT_TRUE(active("Alert"));
  EXPECT_EQ(text("Alert/Message"), GiftSystem::kCasesEmpty);
  EXPECT_EQ(key("RuCaseEnded"), 1);
  EXPECT_FALSE(interactable("Panel/Buttons/RU"));
  EXPECT_EQ(key("Keys"), 99);
  // The full 5 less the one real opening; the press that found the case empty did not count.
  EXPECT_EQ(key("RUCaseLimits"), 4);

  // An ended case stays closed on the next visit.
  open();
  // Four openings are still stored, so the limit is not what keeps this button closed.
  EXPECT_FALSE(interactable("Panel/Buttons/RU"));
}

TEST_F(CasesTest, AnEmptyCaseWithoutTheKeysEndsNothing) {
  tw.store().SetInt(game::kKeys, 0);
  open();
  // With 0 keys against a price of 1 the press must stop at the price before emptiness is
  // considered. In the other order a player who cannot pay would get the alert and have the case
  // marked as ended.
  gifts().onCaseGER(1);
  EXPECT_FALSE(has("GERCaseEnded"));
  EXPECT_FALSE(active("Alert"));
}

TEST_F(CasesTest, TheAllCarsCaseGivesItsCarsAndClosesEveryCarCaseButNotTheCashCase) {
  tw.store().SetInt(game::kKeys, 20);
  tw.store().SetInt(game::kGoldLimit, 7);
  tw.store().SetInt(game::kRUCaseLimits, 3);
  open();
  gifts().onCaseAll(5);
  EXPECT_EQ(key("Keys"), 15);
  EXPECT_EQ(owned(), (std::vector<std::string>{"Beta", "Epsilon"}));
  // The limits that were never stored must now hold a real 0, since a missing one would read as a
  // full set of openings on the next visit.
  for (const char* k : {"AllCaseLimits", "PRECaseLimits", "GECaseLimits", "RandomCaseLimits", "RUCaseLimits"}) EXPECT_EQ(key(k), 0) << k;
  const std::map<std::string, std::string> labels = {
      {"RU", "0 / 5"}, {"Random", "0 / 4"}, {"GER", "0 / 3"}, {"Premium", "0 / 2"}, {"All", "0 / 1"}, {"Cash", "7 / 10"}};
  for (const auto& [name, label] : labels) EXPECT_EQ(text("Panel/Limits/" + name), label) << name;
  EXPECT_TRUE(active("Panel/Screens/All"));
  EXPECT_EQ(key("GoldLimit"), 7);

  gifts().onCaseRU(1);  // closed now
  EXPECT_EQ(key("Keys"), 15);
  gifts().onCashCase(1);  // still open
  EXPECT_EQ(key("Keys"), 14);
  EXPECT_EQ(key("GoldLimit"), 6);
  // 14 keys cover the price of 5, so only the all-cars limit, now 0, can refuse this press.
  gifts().onCaseAll(5);  // once only
  EXPECT_EQ(key("Keys"), 14);
}

TEST_F(CasesTest, TheCashCaseCreditsTheWholeAmountButShowsWholeThousands) {
  tw.store().SetInt(game::kKeys, 1);
  open();
  gifts().onCashCase(1);
  EXPECT_EQ(key("Currency"), 5500);  // added to the 3000 a new player has and sees
  // The balance rose by 2500, from 3000 to 5500, while the screen cuts the amount down to whole
  // thousands: 2500 shows as 2,000.
  EXPECT_EQ(text("Panel/Screens/Gold/Amount"), "+ 2,000");
  EXPECT_TRUE(active("Panel/Screens/Gold"));
  EXPECT_EQ(key("GoldLimit"), 9);
}

TEST_F(CasesTest, ACaseWithANegativePriceOrACashCaseWithoutAmountsOpensNothing) {
  tw.store().SetInt(game::kKeys, 5);
  open(R"(, "GoldAmountRandom": [])");
  // Taking away a price of -3 would turn 5 keys into 8, so a negative price has to be refused
  // before any subtraction.
  gifts().onCaseRU(-3);
  gifts().onCashCase(1);
  EXPECT_EQ(key("Keys"), 5);
  EXPECT_TRUE(owned().empty());
  // A refused press writes no limit at all, so the cash case keeps its full 10 openings.
  EXPECT_FALSE(has("GoldLimit"));
  EXPECT_TRUE(tw.log().contains("negative"));
  EXPECT_TRUE(tw.log().contains("GoldAmountRandom"));
}

TEST_F(CasesTest, ACarCaseWhoseListsDifferInLengthKeepsOnlyItsCompleteRows) {
  tw.store().SetInt(game::kKeys, 5);
  // The premium case's one car has no type text: the case is empty.
  open(R"(, "PRECarsType": [])");
  EXPECT_TRUE(tw.log().contains("premium case's lists differ in length"));
  // A row counts only if every parallel list reaches it. The type list has length 0, so no row
  // survives, and the press ends like that of a case whose cars are all owned: an alert and no
  // keys spent.
  gifts().onCasePremium(1);
  EXPECT_EQ(text("Alert/Message"), GiftSystem::kCasesEmpty);
  EXPECT_FALSE(has("DeltaOwned"));
  EXPECT_EQ(key("Keys"), 5);
}

TEST_F(CasesTest, ACaseNamesCatalogueCarsByTemplateWithoutBuildingThemAndLeavesOutCarsNotFound) {
  // Zeta's template file does not exist: were the panel to build it, the
  // catalogue would report that it no longer builds.
  tw.world.service<platform::VehicleCatalogue>().cars.push_back(
      platform::VehicleEntry{"ZETA", platform::CarTemplate(tw.world, "cars/zeta", "Zeta"), false, 100});
  tw.store().SetInt(game::kKeys, 5);
  open(R"(, "PRECars": ["@cars/unknown", "Nowhere/Car", "@cars/zeta"], "PRECarsFlag": ["flags/a", "flags/b", "flags/z"],
      "PRECarsType": ["A", "B", "TYPE Zeta"], "PRECarsLogo": ["logos/a", "logos/b", "logos/z"],
      "PRECarsImageITSELF": ["pictures/a", "pictures/b", "pictures/z"], "AllCaseCars": ["@cars/zeta", ""])");
  for (const char* missing : {"PRECars names '@cars/unknown'", "PRECars names 'Nowhere/Car'", "AllCaseCars names ''"})
    EXPECT_TRUE(tw.log().contains(missing)) << missing;
  EXPECT_FALSE(tw.log().contains("no longer builds"));
  EXPECT_EQ(gifts().PRECars, (std::vector<std::string>{"Zeta"}));
  // Dropping a car that is not found must drop the same row from the other lists too. If only the
  // car list shrank, Zeta would move to the front and take the type text "A".
  EXPECT_EQ(gifts().PRECarsType, (std::vector<std::string>{"TYPE Zeta"}));
  EXPECT_EQ(gifts().AllCaseCars, (std::vector<std::string>{"Zeta"}));

  gifts().onCasePremium(1);
  // The ownership key is built from the template name Zeta, not from the display name ZETA.
  EXPECT_EQ(key("ZetaOwned"), 1);
  EXPECT_EQ(key("Keys"), 4);
  EXPECT_FALSE(tw.log().contains("no longer builds"));
}

// Advertisements --------------------------------------------------------------------------

TEST_F(CasesTest, AdvertisementsForKeysAndCoins) {
  struct Case {
    const char* name;
    int x;  // 0: the coins button
    bool ready, reachable;
    // Expected stored values after the press; -12345 stands for a key that is still absent, so it
    // also proves that nothing was written.
    int keys, currency, shows;
    const char* alert;  // nullptr: none
  };
  // Rewards add to a new player's 2 keys and 3000 coins: 2 + 1 = 3, 2 + 5 = 7 and 3000 + 3000 =
  // 6000. The offline rows also have no video ready yet expect the internet message, so the
  // connection is checked first.
  const std::vector<Case> cases = {
      {"one key", 1, true, true, 3, -12345, 1, nullptr},
      {"third of three", 3, true, true, 7, -12345, 1, nullptr},
      {"coins", 0, true, true, -12345, 6000, 1, nullptr},
      {"an unknown kind does nothing", 2, true, true, -12345, -12345, 0, nullptr},
      {"not loaded yet", 1, false, true, -12345, -12345, 0, GiftSystem::kAdLoading},
      {"offline", 3, false, false, -12345, -12345, 0, GiftSystem::kNoInternet},
      {"offline, coins", 0, false, false, -12345, -12345, 0, GiftSystem::kNoInternet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw.store().DeleteAll();
    // Two videos already counted make the next one the third, the one that pays.
    if (c.x == 3) tw.store().SetInt(game::kAdsWatched3, 2);
    open();
    // Cleared after open() so that the count below covers only this row's press.
    ads().clearShows();
    ads().rewardedAvailable = c.ready;
    online(c.reachable);
    if (c.x == 0)
      gifts().onAdCash();
    else
      gifts().onAdKeys(c.x);
    EXPECT_EQ(key("Keys"), c.keys);
    EXPECT_EQ(key("Currency"), c.currency);
    EXPECT_EQ(ads().displayedCount(platform::AdKind::Rewarded), c.shows);
    EXPECT_EQ(active("Alert"), c.alert != nullptr);
    if (c.alert) {
      EXPECT_EQ(text("Alert/Message"), c.alert);
    }
    if (c.keys != -12345) {
      EXPECT_EQ(text("Panel/Keys"), std::to_string(c.keys));
    }
    // Video readiness and the connection are not stored values, so the DeleteAll that starts the
    // next row would not reset them.
    ads().rewardedAvailable = true;
    online(true);
    object("Alert").SetActive(false);
  }
}

// Social pages -------------------------------------------------------------------------------

TEST_F(CasesTest, EachSocialPagePaysItsBonusOnceAndOnlyOnline) {
  // code is what the button passes and key is the stored mark of a paid bonus; they can differ, as
  // with tg and Telegram. The badge shows until the bonus is paid.
  struct Page {
    const char* code;
    const char* key;
    const char* badge;
  };
  const std::vector<Page> pages = {
      {"insta", "insta", "Panel/Badges/Insta"}, {"tg", "Telegram", "Panel/Badges/TG"},
      {"tik", "tiktok", "Panel/Badges/Tik"},    {"you", "you", "Panel/Badges/You"}};
  open();
  // Running total across the pages, from a new player's 3000 up by 3000 a page to 15000 after the
  // fourth.
  int coins = 3000;
  for (const auto& p : pages) {
    SCOPED_TRACE(p.code);
    online(false);
    const size_t opened = urls().size();
    gifts().OnSocialMedia(p.code);
    EXPECT_EQ(text("Alert/Message"), GiftSystem::kNoInternet);
    EXPECT_FALSE(has(p.key));
    EXPECT_EQ(urls().size(), opened);
    EXPECT_TRUE(active(p.badge));

    online(true);
    gifts().OnSocialMedia(p.code);
    coins += 3000;
    EXPECT_EQ(key("Currency"), coins);
    EXPECT_EQ(key(p.key), 1);
    EXPECT_FALSE(active(p.badge));
    gifts().OnSocialMedia(p.code);  // the page opens again, for nothing more
    EXPECT_EQ(key("Currency"), coins);
    // Both online presses open the page and the offline one does not, hence two more than before.
    EXPECT_EQ(urls().size(), opened + 2);
  }
  EXPECT_NE(urls().back().find("sub_confirmation=1"), std::string::npos);
  gifts().OnSocialMedia("rate");
  EXPECT_EQ(urls().back(), "https://store.example/kx");
  const size_t opened = urls().size();
  // An unknown code must open nothing and pay nothing.
  gifts().OnSocialMedia("facebook");
  EXPECT_EQ(urls().size(), opened);
  EXPECT_EQ(key("Currency"), coins);

  // A later visit hides the badges of bonuses already paid.
  open();
  for (const auto& p : pages) EXPECT_FALSE(active(p.badge)) << p.code;
}

// Corrupt stored values ------------------------------------------------------------------------

TEST_F(CasesTest, StoredOpeningsOutOfRangeAreBroughtBackAndNeverOpenMore) {
  struct Case {
    const char* name;
    int stored;
    int back;
    const char* label;
  };
  const std::vector<Case> cases = {{"negative", -7, 0, "0 / 5"}, {"absurd", 1000000, 5, "5 / 5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw.store().DeleteAll();
    // The log is separate from the store, so it is cleared too; otherwise the second row would
    // also count the first row's warning.
    tw.log().clear();
    tw.store().SetInt(game::kKeys, 100);
    tw.store().SetInt(game::kRUCaseLimits, c.stored);
    open();
    EXPECT_EQ(key("RUCaseLimits"), c.back);
    EXPECT_EQ(text("Panel/Limits/RU"), c.label);
    int warnings = 0;
    for (const auto& line : tw.log().lines())
      if (line.text.find("RUCaseLimits") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    // Ten presses at 1 key each try to overrun the limit. From -7 the limit becomes 0 and all 100
    // keys stay; from 1000000 it becomes 5, but the case runs out after three cars, leaving 97.
    for (int i = 0; i < 10; ++i) gifts().onCaseRU(1);
    EXPECT_EQ(key("Keys"), 100 - std::min(c.back, 3));  // three cars in the case at most
    EXPECT_LE(owned().size(), 3u);
  }
}

// The draw -----------------------------------------------------------------------------------

TEST_F(CasesTest, TenThousandSeededDrawsGiveEveryUnownedCarOfTheCaseEvenly) {
  tw.store().SetInt("DeltaOwned", 1);
  open();
  // A fixed seed makes the counts the same on every run, so the bounds below cannot fail by
  // chance.
  tw.world.random().seed(20261223);
  // Copies of the five parallel lists, put back together before each draw so that every draw
  // starts from the same full case, whatever the last opening did to the lists.
  const auto cars = gifts().RandomCars;
  const auto flags = gifts().RandomCarsFlag;
  const auto types = gifts().RandomCarsType;
  const auto logos = gifts().RandomCarsLogo;
  const auto pictures = gifts().RandomCarsImageITSELF;
  std::map<std::string, int> drawn;
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) {
    // Delta is left out here on purpose: it stays owned throughout and must never be drawn.
    for (const char* c : {"Alpha", "Beta", "Gamma", "Epsilon"}) tw.store().DeleteKey(std::string(c) + "Owned");
    tw.store().SetInt(game::kKeys, 1);
    tw.store().SetInt(game::kRandomCaseLimits, 4);
    gifts().RandomCars = cars;
    gifts().RandomCarsFlag = flags;
    gifts().RandomCarsType = types;
    gifts().RandomCarsLogo = logos;
    gifts().RandomCarsImageITSELF = pictures;
    gifts().onRandomCase(1);
    std::vector<std::string> got = owned();
    // owned() also reports Delta, so it is removed to leave just the car given by this draw.
    std::erase(got, "Delta");
    ASSERT_EQ(got.size(), 1u) << "draw " << i;
    ++drawn[got[0]];
  }
  EXPECT_EQ(drawn.count("Delta"), 0u);
  ASSERT_EQ(drawn.size(), 4u);
  for (const auto& [car, n] : drawn) {
    // Four cars share 10000 draws, 2500 each; 5 percent either way allows 2375 to 2625.
    EXPECT_GE(n, kDraws / 4 * 95 / 100) << car;
    EXPECT_LE(n, kDraws / 4 * 105 / 100) << car;
  }
}

}  // namespace
}  // namespace cases_test
