// The number formats and the price rule the reward panels show.

#include <gtest/gtest.h>

#include <vector>

#include "rewards/reward_texts.h"

namespace {

// The remainder is dropped, not rounded: 2500 holds 2 whole thousands and shows "+ 2,000", while
// 999 holds none.
TEST(RewardTexts, TheCashAmountShowsWholeThousandsOnly) {
  struct Case {
    int amount;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{15000, "+ 15,000"}, {2500, "+ 2,000"}, {1000, "+ 1,000"}, {999, "+ 0,000"}, {250000, "+ 250,000"}})
    EXPECT_EQ(game::cashAmountText(c.amount), c.shown) << c.amount;
}

// The expected prices are index / 15 rounded up: 15 gives 1, 16 gives 2, and index 0 is free.
TEST(RewardTexts, RentingCostsOneKeyMoreEveryFifteenCars) {
  struct Case {
    int index;
    int price;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {45, 3}, {46, 4}})
    EXPECT_EQ(game::rentPrice(c.index), c.price) << c.index;
  EXPECT_EQ(game::limitLabel(3, 5), "3 / 5");
}

}  // namespace
