// Every coin and key figure the garage shows is the figure in the profile: a
// new player's, and after each reward, case, rental and purchase, played
// with taps on the shipped garage.

#include <climits>
#include <string>
#include <vector>

#include "garage/KX_MainMenuHandler.h"
#include "garage/shipped_garage.h"
#include "platform/racing/race_controller.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/admanager.h"
#include "profile/keys.h"
#include "rewards/FreeRewards.h"
#include "rewards/GiftSystem.h"
#include "rewards/RentCarSystem.h"

namespace shipped_garage {
namespace {

class EconomyFigures : public ShippedGarage {
 protected:
  int storedCoins() { return world.store().GetInt(game::kCurrency, game::kCurrencyDefault); }
  int storedKeys() { return world.store().GetInt(game::kKeys, game::kKeysDefault); }

  // A figure counts while the player can see it.
  void expectShows(platform::Text* text, int figure, const char* what) {
    if (!text || !text->gameObject().activeInHierarchy()) return;
    EXPECT_EQ(text->text, std::to_string(figure)) << what << " at " << text->gameObject().path();
    ++seen;
  }

  // Every text a behaviour fills with a balance, found through the behaviours,
  // so a display added later is checked too.
  void expectFiguresMatchTheProfile(const std::string& when) {
    SCOPED_TRACE(when);
    world.runFrames(1, kFrame);
    seen = 0;
    const int coins = storedCoins(), keys = storedKeys();
    EXPECT_EQ(game::KX_API::GetCurrency(), coins);
    EXPECT_EQ(game::KX_API::GetKeys(), keys);
    world.forEachObject(false, [&](platform::GameObject& o) {
      if (auto* g = o.getComponent<game::KX_MainMenuHandler>()) expectShows(g->currency, coins, "coins");
      if (auto* a = o.getComponent<game::admanager>()) expectShows(a->keys, keys, "keys");
      if (auto* c = o.getComponent<game::GiftSystem>()) expectShows(c->KeysTxt, keys, "keys");
      if (auto* r = o.getComponent<game::RentCarSystem>()) expectShows(r->KeysText, keys, "keys");
      if (auto* f = o.getComponent<game::FreeRewards>()) {
        expectShows(f->Currency, coins, "coins");
        expectShows(f->Keys, keys, "keys");
      }
    });
    EXPECT_GE(seen, 2) << "the top bar's coins and keys at least";
  }

  int seen = 0;
};

TEST_F(EconomyFigures, EveryShownBalanceIsTheProfilesThroughANewPlayersFirstPurchases) {
  openGarage();
  expectFiguresMatchTheProfile("a new player");
  EXPECT_EQ(storedCoins(), 3000);
  EXPECT_EQ(storedKeys(), 2);

  // The ladder's first step pays 1000 on top of the 3000 shown, not on top of nothing.
  play("tap Canvas/FreeLadder/Open\n");
  EXPECT_EQ(storedCoins(), 4000);
  expectFiguresMatchTheProfile("the ladder's first step");
  play("tap Canvas/FreeLadder/Panel/Watch\nwait 2.2\n");
  EXPECT_EQ(storedKeys(), 3);
  expectFiguresMatchTheProfile("the ladder's key step");
  play("tap Canvas/FreeLadder/Panel/Close\n");

  play("tap Canvas/TopBar/CoinsForVideo\n");
  EXPECT_EQ(storedCoins(), 7000);
  expectFiguresMatchTheProfile("a video for coins");

  play("tap Canvas/TopBar/Cases\n");
  expectFiguresMatchTheProfile("the case panel open");
  play("tap Canvas/CasePanel/Videos/KeyForVideo\n");
  EXPECT_EQ(storedKeys(), 4);
  expectFiguresMatchTheProfile("a video for a key");
  play("tap Canvas/CasePanel/Cash/Open\n");
  EXPECT_EQ(storedKeys(), 3);
  EXPECT_GT(storedCoins(), 7000);
  expectFiguresMatchTheProfile("the cash case");
  play("tap Canvas/CasePanel/Screens/Ok\ntap Canvas/CasePanel/Close\n");
  expectFiguresMatchTheProfile("the case panel closed");
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Keys").text, "3");

  // A car picked from the strip: the rental panel shows its price and takes it.
  play("tap Canvas/CarSelection/Strip/Car17\ntap Canvas/CarSelection/Rent\n");
  EXPECT_EQ(get<platform::Text>("Canvas/RentPanel/Price/Value").text, "2");
  play("tap Canvas/RentPanel/Rent\n");
  EXPECT_EQ(storedKeys(), 1);
  expectFiguresMatchTheProfile("a rental");
  play("tap Canvas/Maps/Back\n");

  const int beforePurchase = storedCoins();
  play("tap Canvas/CarSelection/Strip/Car4\ntap Canvas/CarSelection/Buy\n");
  EXPECT_EQ(storedCoins(), beforePurchase - 3000);
  play("tap Showcase/Canvas/Close\n");
  expectFiguresMatchTheProfile("a car bought");
  play("tap Canvas/CarSelection/Tune\ntap Canvas/Mods/Shop/Upgrades/Engine\n");
  EXPECT_EQ(storedCoins(), beforePurchase - 5500);
  expectFiguresMatchTheProfile("an engine upgrade");
}

TEST_F(EconomyFigures, AtTheTopEveryPaymentStopsThereAndNothingWraps) {
  constexpr int kTop = INT_MAX;
  world.store().SetInt(game::kCurrency, 2147483000);
  world.store().SetInt(game::kKeys, kTop - 1);
  openGarage();
  play("tap Canvas/TopBar/CoinsForVideo\n");
  EXPECT_EQ(storedCoins(), kTop);
  play("tap Canvas/FreeLadder/Open\n");  // a cash step
  EXPECT_EQ(storedCoins(), kTop);
  play("tap Canvas/FreeLadder/Panel/Close\ntap Canvas/TopBar/Cases\ntap Canvas/CasePanel/Videos/KeyForVideo\n");
  play("tap Canvas/CasePanel/Videos/KeyForVideo\n");
  EXPECT_EQ(storedKeys(), kTop);
  play("tap Canvas/CasePanel/Cash/Open\n");
  EXPECT_EQ(storedCoins(), kTop);
  EXPECT_EQ(storedKeys(), kTop - 1);
  play("tap Canvas/CasePanel/Screens/Ok\ntap Canvas/CasePanel/Close\n");
  // A race pays through the same door.
  world.service<platform::RaceEconomy>().addCurrency(5000);
  EXPECT_EQ(storedCoins(), kTop);
  expectFiguresMatchTheProfile("at the top");
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Coins").text, "2147483647");
}

TEST_F(EconomyFigures, ABalanceStoredInAnotherFormIsReadOrKeptButNeverReplacedByArithmetic) {
  world.store().SetString(game::kCurrency, "lots");
  world.store().SetString(game::kKeys, "5");
  openGarage();
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Coins").text, "3000");
  EXPECT_EQ(get<platform::Text>("Canvas/TopBar/Keys").text, "5");

  // Coins that are no number buy nothing and earn nothing: the value stays for whoever can mend it.
  play("tap Canvas/CarSelection/Strip/Car4\ntap Canvas/CarSelection/Buy\ntap Canvas/TopBar/CoinsForVideo\n");
  EXPECT_EQ(world.store().GetString(game::kCurrency), "lots");
  EXPECT_FALSE(game::KX_API::OwnedVehicle(3));
  // Keys stored as the text "5" are five keys: renting car 16 leaves three, stored as a number.
  play("tap Canvas/CarSelection/Strip/Car17\ntap Canvas/CarSelection/Rent\ntap Canvas/RentPanel/Rent\n");
  EXPECT_EQ(world.store().GetInt(game::kKeys, -1), 3);
  int coinLines = 0;
  for (const auto& line : world.log().lines()) coinLines += line.text.find("\"Currency\" is text \"lots\"") != std::string::npos;
  EXPECT_EQ(coinLines, 1) << "said once, however often the top bar reads it";
}

}  // namespace
}  // namespace shipped_garage
