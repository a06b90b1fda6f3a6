// The palette and spoiler buttons: a colour or spoiler is paid for once per
// car, then free; too few coins charges nothing; the body and the spoilers
// take a bought colour.

#include <gtest/gtest.h>

#include "customisation/PaintButton.h"
#include "customisation/SpoilerButton.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "tuning_car.h"

namespace {

using namespace tuning_test;
using game::KX_API;

// Builds the shop's three buttons as scene data. NoSpoiler carries the same 4000 price as Wing, so
// if it costs nothing, that comes from its index of -1 and not from a zero price.
Json buttons() {
  return Json::array({{{"name", "Red"}, {"components", {{{"type", "PaintButton"}, {"color", {1, 0, 0, 1}}, {"price", 500}, {"priceText", "Red/Price"}}}},
                       {"children", {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}}}}},
                      {{"name", "Wing"}, {"components", {{{"type", "SpoilerButton"}, {"index", 1}, {"price", 4000}}}}},
                      {{"name", "NoSpoiler"}, {"components", {{{"type", "SpoilerButton"}, {"index", -1}, {"price", 4000}}}}}});
}

TEST(PaintButton, AColourIsPaidForOnceThenFreeAndPaintsBodyAndSpoilers) {
  TuningCar t;
  // Wing is stored before the load so that it is on the car and its colour can be checked after
  // the purchase.
  t.store().SetInt(game::spoilerKey("Car"), 1);
  ASSERT_TRUE(t.load("Tuning", buttons()));
  auto& red = *t.world.find("Red")->getComponent<game::PaintButton>();
  EXPECT_EQ(t.world.find("Red/Price")->getComponent<platform::Text>()->text, "500");
  red.Paint();
  // The balance starts at 3000, and the 500 price leaves 2500. The second Paint below must leave
  // it there.
  EXPECT_EQ(KX_API::GetCurrency(), 2500);
  EXPECT_EQ(t.world.find("Red/Price")->getComponent<platform::Text>()->text, "");
  // The body shows the bought red at three quarters, while the spoiler shows it in full.
  EXPECT_FLOAT_EQ(t.body().color.x, 0.75f);
  EXPECT_FLOAT_EQ(t.world.find("Car/Modifications/Spoilers/Wing")->getComponent<platform::MeshRenderer>()->color.x, 1);
  red.Paint();
  EXPECT_EQ(KX_API::GetCurrency(), 2500);
}

TEST(PaintButton, TooFewCoinsPaintsNothing) {
  TuningCar t;
  // One coin less than the price of 500, to check the exact edge.
  t.store().SetInt(std::string(game::kCurrency), 499);
  ASSERT_TRUE(t.load("Tuning", buttons()));
  const platform::Vec4 before = t.body().color;
  t.world.find("Red")->getComponent<game::PaintButton>()->Paint();
  EXPECT_EQ(KX_API::GetCurrency(), 499);
  EXPECT_EQ(t.body().color, before);
  EXPECT_FALSE(t.store().HasKey("CarBodyColorRGBA(1.000, 0.000, 0.000, 1.000)"));
}

TEST(SpoilerButton, ASpoilerIsPaidForOnceAndNoSpoilerIsFree) {
  TuningCar t;
  // After the first wing 1000 coins are left, too few for another 4000. If the second choice of
  // Wing were treated as a new purchase it would be refused, and the stored index checked at the
  // end would still be -1.
  t.store().SetInt(std::string(game::kCurrency), 5000);
  ASSERT_TRUE(t.load("Tuning", buttons()));
  auto& wing = *t.world.find("Wing")->getComponent<game::SpoilerButton>();
  auto& none = *t.world.find("NoSpoiler")->getComponent<game::SpoilerButton>();
  wing.Choose();
  EXPECT_EQ(KX_API::GetCurrency(), 1000);
  EXPECT_TRUE(t.world.find("Car/Modifications/Spoilers/Wing")->activeInHierarchy());
  none.Choose();
  EXPECT_EQ(KX_API::GetCurrency(), 1000);
  EXPECT_FALSE(t.world.find("Car/Modifications/Spoilers/Wing", true)->activeInHierarchy());
  wing.Choose();  // bought already
  EXPECT_EQ(KX_API::GetCurrency(), 1000);
  EXPECT_EQ(t.store().GetInt(game::spoilerKey("Car")), 1);
}

TEST(SpoilerButton, TooFewCoinsChangesNothing) {
  TuningCar t;
  // One coin short of 4000. Neither the coins, the stored spoiler nor the car may change.
  t.store().SetInt(std::string(game::kCurrency), 3999);
  ASSERT_TRUE(t.load("Tuning", buttons()));
  t.world.find("Wing")->getComponent<game::SpoilerButton>()->Choose();
  EXPECT_EQ(KX_API::GetCurrency(), 3999);
  EXPECT_FALSE(t.store().HasKey(game::spoilerKey("Car")));
  EXPECT_FALSE(t.world.find("Car/Modifications/Spoilers/Wing", true)->activeInHierarchy());
}

}  // namespace
