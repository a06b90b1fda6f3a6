// The upgrade and wheel shop buttons on the shown car: prices, "UPGRADED",
// charging, the not-enough-coins message and per-car wheel ownership.

#include <gtest/gtest.h>

#include "customisation/KX_UIModificationUpgrade.h"
#include "customisation/KX_UIModificationWheel.h"
#include "customisation/KX_VehicleUpgrade_NOS.h"
#include "platform/racing/info_displayer.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "tuning_car.h"

namespace {

using namespace tuning_test;
using game::KX_API;
using game::KX_UIModificationUpgrade;
using game::KX_UIModificationWheel;
using game::UpgradeClass;

// The shop: an upgrade button per class, a wheel button, and the message panel.
Json shopObjects() {
  Json objects = Json::array();
  const char* names[] = {"Engine", "Handling", "Brake", "NOS", "Speed"};
  // The position in names doubles as upgradeClass, so the order of the list matters: NOS stands
  // fourth and its button gets class 3. Reordering the names would tie a button to another class's
  // level and price.
  for (int c = 0; c < 5; ++c) {
    const std::string p = std::string("Shop/") + names[c];
    objects.push_back({{"name", names[c]},
                       {"components", {{{"type", "KX_UIModificationUpgrade"}, {"upgradeClass", c}, {"priceLabel", p + "/Price"},
                                        {"priceImage", p + "/Coin"}}}},
                       {"children", {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
                                     {{"name", "Coin"}, {"components", {{{"type", "Image"}}}}}}}});
  }
  // The 5000 here is the button's own price, kept apart from the price in the wheel catalogue; a
  // later test sets the two to different values to tell them apart.
  objects.push_back({{"name", "Wheel"},
                     {"components", {{{"type", "KX_UIModificationWheel"}, {"wheelIndex", 0}, {"price", 5000},
                                      {"buyButton", "Shop/Wheel/Buy"}, {"priceText", "Shop/Wheel/Buy/Price"}}}},
                     {"children", {{{"name", "Buy"}, {"children", {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}}}}}}}});
  // Panel starts inactive, so a test that finds it shown knows that a press brought it up.
  objects.push_back({{"name", "Info"},
                     {"components", {{{"type", "InfoDisplayer"}, {"notEnoughMoneyPanel", "Shop/Info/Panel"},
                                      {"notEnoughMoneyText", "Shop/Info/Panel/Text"}}}},
                     {"children", {{{"name", "Panel"}, {"active", false}, {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}}}}});
  return Json::array({{{"name", "Shop"}, {"children", objects}}});
}

// The fixture builds the world but loads no scene until open(), so a test can first store the
// levels and ownership that the car's set-up is to find. Changes stored after open() are for
// values read at the time of a press or a check.
struct Shop : ::testing::Test {
  TuningCar t;
  void SetUp() override {}
  void open() {
    ASSERT_TRUE(t.load("Tuning", shopObjects()));
    t.frames(1);  // the manager's copies of the levels
  }
  KX_UIModificationUpgrade& button(const char* name) { return *t.world.find(std::string("Shop/") + name)->getComponent<KX_UIModificationUpgrade>(); }
  KX_UIModificationWheel& wheel() { return *t.world.find("Shop/Wheel")->getComponent<KX_UIModificationWheel>(); }
  // The true lets find() reach inactive objects as well. Without it, looking up a hidden coin,
  // panel or Buy button would give null, which is dereferenced here.
  std::string text(const char* path) { return t.world.find(path, true)->getComponent<platform::Text>()->text; }
  bool shown(const char* path) { return t.world.find(path, true)->activeInHierarchy(); }
};

TEST_F(Shop, ShowsTheNextLevelsPriceUntilTheLastLevelThenUpgraded) {
  t.store().SetInt(game::engineLevelKey("Car"), 4);
  t.store().SetInt(game::nosKey("Car"), 1);
  open();
  for (const char* name : {"Engine", "NOS", "Brake"}) button(name).CheckPurchase();
  EXPECT_EQ(text("Shop/Engine/Price"), "2500");
  EXPECT_TRUE(shown("Shop/Engine/Coin"));
  EXPECT_EQ(text("Shop/NOS/Price"), "UPGRADED");
  EXPECT_FALSE(shown("Shop/NOS/Coin"));

  // Exactly enough for the last engine level.
  t.store().SetInt(std::string(game::kCurrency), 2500);
  // The price equals the balance, so the purchase has to accept equality: 2500 - 2500 leaves 0 and
  // level 4 becomes 5.
  button("Engine").Upgrade();
  EXPECT_EQ(t.store().GetInt(game::engineLevelKey("Car")), 5);
  EXPECT_EQ(KX_API::GetCurrency(), 0);
  // The label and the manager's copy of the level lag behind the store, so frames must pass before
  // the label is checked.
  t.frames(2);
  button("Engine").CheckPurchase();
  EXPECT_EQ(text("Shop/Engine/Price"), "UPGRADED");
  EXPECT_FALSE(shown("Shop/Engine/Coin"));

  // Clicks on a finished class charge nothing.
  t.store().SetInt(std::string(game::kCurrency), 9000);
  button("Engine").Upgrade();
  button("NOS").Upgrade();
  t.frames(2);
  EXPECT_EQ(KX_API::GetCurrency(), 9000);
}

// The message gives price minus balance: 2500 - 2499 is 1 and 2500 - 2400 is 100. The wording
// stays "coins" even for 1.
TEST_F(Shop, OneCoinTooFewOrMoreShowsWhatIsMissingAndChargesNothing) {
  open();
  struct Case {
    int coins;
    const char* message;
  } cases[] = {{2499, "You have to earn 1 more coins to purchase this upgrade"},
               {2400, "You have to earn 100 more coins to purchase this upgrade"}};
  for (const Case& c : cases) {
    t.store().SetInt(std::string(game::kCurrency), c.coins);
    button("Brake").Upgrade();
    EXPECT_EQ(KX_API::GetCurrency(), c.coins);
    // Checking for the key, not its value, proves that nothing was written at all, not even a
    // level 0.
    EXPECT_FALSE(t.store().HasKey(game::brakeLevelKey("Car")));
    EXPECT_TRUE(shown("Shop/Info/Panel"));
    EXPECT_EQ(text("Shop/Info/Panel/Text"), c.message);
  }
  // The panel stays up for about three seconds after the press: still there at 2.9, gone at 2.9 +
  // 0.2 = 3.1.
  t.seconds(2.9);
  EXPECT_TRUE(shown("Shop/Info/Panel"));
  t.seconds(0.2);
  EXPECT_FALSE(shown("Shop/Info/Panel"));
}

TEST_F(Shop, WithNoCarOnShowTheButtonsNeitherChargeNorChange) {
  open();
  t.car().SetActive(false);
  t.frames(1);
  // The marker text would be overwritten by any refresh of the label, so finding it later shows
  // that the press and the following frames left it alone.
  button("Speed").priceLabel->setText("old");
  button("Speed").Upgrade();
  wheel().Buy();
  t.frames(2);
  // No coins are stored in this test, so 3000 is the balance a fresh profile reports. It is below
  // the wheel's 5000; the case with coins enough has its own test further down.
  EXPECT_EQ(KX_API::GetCurrency(), 3000);
  EXPECT_EQ(text("Shop/Speed/Price"), "old");
}

TEST_F(Shop, AWheelTheCarOwnsShowsNoPriceAndAnotherCarStillSeesItForSale) {
  t.store().SetInt(game::wheelBoughtKey("Car", 0), 1);
  // Ownership is keyed by car and wheel index together, so this entry must not make wheel 1 count
  // as owned by "Car".
  t.store().SetInt(game::wheelBoughtKey("Other", 1), 1);
  open();
  wheel().CheckPurchase();
  EXPECT_TRUE(wheel().purchased);
  EXPECT_FALSE(shown("Shop/Wheel/Buy"));
  EXPECT_EQ(text("Shop/Wheel/Buy/Price"), "");
  wheel().wheelIndex = 1;  // bought, but by another car
  wheel().CheckPurchase();
  EXPECT_FALSE(wheel().purchased);
  EXPECT_TRUE(shown("Shop/Wheel/Buy"));
  // The expected price is read from the catalogue, so changing the shipped price does not break
  // the test.
  EXPECT_EQ(text("Shop/Wheel/Buy/Price"), std::to_string(t.world.service<platform::WheelCatalogue>().wheels[1].price));
}

TEST_F(Shop, AWheelShowsTheCataloguePriceAndChargesTheButtonsOwn) {
  open();
  t.world.service<platform::WheelCatalogue>().wheels[0].price = 3000;
  // 4000 lies between the shown 3000 and the charged 5000, so the refusal and the missing 5000 -
  // 4000 = 1000 show which price Buy() uses.
  t.store().SetInt(std::string(game::kCurrency), 4000);
  wheel().CheckPurchase();
  EXPECT_EQ(text("Shop/Wheel/Buy/Price"), "3000");
  wheel().Buy();
  EXPECT_EQ(KX_API::GetCurrency(), 4000);
  EXPECT_EQ(text("Shop/Info/Panel/Text"), "You have to earn 1000 more coins to purchase this wheel");
  EXPECT_FALSE(t.store().HasKey(game::wheelKey("Car")));

  t.store().SetInt(std::string(game::kCurrency), 5000);
  wheel().Buy();
  EXPECT_EQ(KX_API::GetCurrency(), 0);
  // Wheel 0 is a valid stored value, so the default of -1 is needed to tell it from a missing key.
  EXPECT_EQ(t.store().GetInt(game::wheelKey("Car"), -1), 0);
  EXPECT_TRUE(t.store().HasKey(game::wheelBoughtKey("Car", 0)));
  EXPECT_FALSE(shown("Shop/Wheel/Buy"));
}

TEST_F(Shop, TheFitControlFitsOnlyAWheelTheCarOwns) {
  open();
  wheel().Fit();
  EXPECT_FALSE(t.store().HasKey(game::wheelKey("Car")));
  t.store().SetInt(game::wheelBoughtKey("Car", 0), 1);
  wheel().Fit();
  EXPECT_EQ(t.store().GetInt(game::wheelKey("Car"), -1), 0);
  // Fitting an owned wheel is free: the starting balance is unchanged.
  EXPECT_EQ(KX_API::GetCurrency(), 3000);
}

// Presses that meet every other condition of a purchase (coins enough, a car
// on show with its upgrade manager) but one, and must charge nothing.
TEST_F(Shop, APressThatCannotBuyALevelChargesNothing) {
  struct Case {
    const char* name;
    const char* button;
    void (*arrange)(TuningCar&);  // after the shop is open, before the press
    const char* logged;           // "" for no line
  };
  const Case cases[] = {
      // The level was raised this frame: the label and the manager's copy still say 4.
      {"engine at its last level before the label refreshed", "Engine",
       [](TuningCar& t) {
         // Initialize() takes the stored 4 into the manager and the frame lets the label follow.
         // UpgradeEngine() then raises the level with no frame after it, which leaves the stale
         // state the press must cope with.
         t.store().SetInt(game::engineLevelKey("Car"), 4);
         t.upgrades().Initialize();
         t.frames(1);
         t.upgrades().UpgradeEngine();
       },
       ""},
      {"nitro fitted since the last frame", "NOS", [](TuningCar& t) { t.upgrades().UpgradeNOS(); }, ""},
      {"a car without a nitro part", "NOS",
       [](TuningCar& t) {
         t.world.destroy(&t.part<game::KX_VehicleUpgrade_NOS>());
         t.frames(1);
       },
       "has no nitro part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so the store is emptied and the scene loaded again to keep one
    // case's levels out of the next.
    t.store().DeleteAll();
    open();
    c.arrange(t);
    // Taken after arrange, which may itself raise a level or fit nitro; only changes made by the
    // presses should count.
    const auto levelsBefore = std::make_pair(t.store().GetInt(game::engineLevelKey("Car"), -1), t.store().HasKey(game::nosKey("Car")));
    t.store().SetInt(std::string(game::kCurrency), 9000);
    button(c.button).Buy();
    button(c.button).Upgrade();
    EXPECT_EQ(KX_API::GetCurrency(), 9000);
    EXPECT_EQ(std::make_pair(t.store().GetInt(game::engineLevelKey("Car"), -1), t.store().HasKey(game::nosKey("Car"))), levelsBefore);
    if (*c.logged) {
      EXPECT_TRUE(t.log().contains(c.logged));
    }
  }
}

TEST_F(Shop, AWheelThatCannotBeFittedIsNotChargedForEvenWithCoinsEnough) {
  struct Case {
    const char* name;
    int wheelIndex;
    bool carShown;
  };
  // 9000 coins cover the 5000 price in both cases, so only the missing car or the unknown index 99
  // can stop the purchase.
  for (const Case& c : {Case{"no car on show", 0, false}, Case{"a wheel the catalogue does not have", 99, true}}) {
    SCOPED_TRACE(c.name);
    t.store().DeleteAll();
    open();
    t.car().SetActive(c.carShown);
    t.frames(1);
    t.store().SetInt(std::string(game::kCurrency), 9000);
    wheel().wheelIndex = c.wheelIndex;
    wheel().Buy();
    EXPECT_EQ(KX_API::GetCurrency(), 9000);
    EXPECT_FALSE(t.store().HasKey(game::wheelKey("Car")));
    EXPECT_TRUE(t.log().contains("nothing charged"));
  }
}

}  // namespace
