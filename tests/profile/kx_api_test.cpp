// The profile API: coins with their notification, ownership by template
// name, and the four race-mode scores.

#include "profile/KX_API.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "profile/keys.h"
#include "profile_test_world.h"
#include "platform/store/profile_store.h"

namespace {

using game::KX_API;
using platform::StoredValue;
using profile_test::CoinsListener;

// Exercises the static profile API against a store and a three-car catalogue that the fixture
// rebuilds for each test. Reads fall back to defaults without storing them; balance changes go to
// the store first and then raise the notification of the balance that changed. Tables cover
// ownership keys and balance arithmetic, with a variant carrying the stored value in whichever
// form a row needs. The remaining tests take on scores, catalogue bounds and the callback list:
// its order, changes during a raise, tokens and exceptions.
class KxApiTest : public ::testing::Test {
 protected:
  profile_test::ProfileWorld w;
};

TEST_F(KxApiTest, FreshProfileHas3000CoinsNoCarsAndZeroScores) {
  EXPECT_EQ(KX_API::GetCurrency(), 3000);
  EXPECT_EQ(KX_API::GetHighScores(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(KX_API::UnlockedVehicles().empty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(KX_API::OwnedVehicle(i)) << i;
  EXPECT_TRUE(w.store().values().empty()) << "reading must not write defaults";
}

// The value is a variant, so a row can store the key as an int, a real or text.
struct OwnedCase {
  const char* name;
  std::string key;
  StoredValue value;
  bool ownsCarA;
};
void PrintTo(const OwnedCase& c, std::ostream* os) { *os << c.name; }

class OwnedVehicleTest : public KxApiTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(OwnedVehicleTest, PresenceOfTheTemplateKeyIsOwnership) {
  const OwnedCase& c = GetParam();
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // The branch has to be chosen at compile time: the lambda is instantiated for all three
        // types, and a text passed to SetInt would not compile.
        if constexpr (std::is_same_v<V, int>) w.store().SetInt(c.key, v);
        else if constexpr (std::is_same_v<V, float>) w.store().SetFloat(c.key, v);
        else w.store().SetString(c.key, v);
      },
      c.value);
  EXPECT_EQ(KX_API::OwnedVehicle(0), c.ownsCarA);
  EXPECT_FALSE(KX_API::OwnedVehicle(1)) << "another car's key must not count";
}

// Zero, negative and empty values still own the car, because presence alone is read. CometOwned
// does not count: the key is built from the template name CarA, matched with its case.
INSTANTIATE_TEST_SUITE_P(
    Values, OwnedVehicleTest,
    ::testing::Values(OwnedCase{"one", "CarAOwned", 1, true}, OwnedCase{"zero", "CarAOwned", 0, true},
                      OwnedCase{"negative", "CarAOwned", -5, true}, OwnedCase{"two", "CarAOwned", 2, true},
                      OwnedCase{"float", "CarAOwned", 0.0f, true}, OwnedCase{"empty_text", "CarAOwned", std::string(), true},
                      OwnedCase{"display_name_is_not_identity", "CometOwned", 1, false},
                      OwnedCase{"case_matters", "caraOwned", 1, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(KxApiTest, UnlockAndLockWriteAndDeleteTheOwnershipKey) {
  KX_API::UnlockVehice(2);
  KX_API::UnlockVehice(0);
  EXPECT_EQ(w.store().GetInt("CarCOwned", -1), 1);
  EXPECT_EQ(w.store().GetInt("CarAOwned", -1), 1);
  EXPECT_EQ(KX_API::UnlockedVehicles(), (std::vector<int>{0, 2})) << "catalogue order, not unlock order";

  // Locking has to delete the key; writing 0 would leave the car owned.
  KX_API::LockVehice(2);
  EXPECT_FALSE(w.store().HasKey("CarCOwned"));
  EXPECT_EQ(KX_API::UnlockedVehicles(), (std::vector<int>{0}));
}

TEST_F(KxApiTest, IndexOutsideTheCatalogueIsLoggedAndWritesNothing) {
  // The added entry gets index 3, so the loop covers an index below the range, an unusable entry
  // inside it and one far beyond it.
  w.addCar("Ghost", "", 0);
  w.catalogue->cars.back().playerCar = nullptr;  // an entry without a template
  for (int index : {-1, 3, 99}) {
    w.log().clear();
    EXPECT_FALSE(KX_API::OwnedVehicle(index));
    KX_API::UnlockVehice(index);
    KX_API::LockVehice(index);
    EXPECT_TRUE(w.store().values().empty()) << index;
    EXPECT_GE(profile_test::errorCount(w.log()), 1) << index;
  }
  EXPECT_TRUE(KX_API::UnlockedVehicles().empty());
}

TEST_F(KxApiTest, HighScoresRoundTripInRaceModeOrder) {
  // Four different figures make swapped keys visible; the position in the array is the only link
  // between score and mode.
  KX_API::SaveHighScores({11, 22, 33, 44});
  EXPECT_EQ(w.store().GetInt("bestScoreOneWay"), 11);
  EXPECT_EQ(w.store().GetInt("bestScoreTwoWay"), 22);
  EXPECT_EQ(w.store().GetInt("bestScoreTimeAttack"), 33);
  EXPECT_EQ(w.store().GetInt("bestScoreBomb"), 44);
  EXPECT_EQ(KX_API::GetHighScores(), (std::array<int, 4>{11, 22, 33, 44}));

  // A lower score still replaces the stored one.
  KX_API::SaveHighScores({1, 22, 33, 44});
  EXPECT_EQ(KX_API::GetHighScores()[0], 1);

  // Modes read independently: one missing key reads 0, the others keep.
  w.store().DeleteKey("bestScoreTimeAttack");
  EXPECT_EQ(KX_API::GetHighScores(), (std::array<int, 4>{1, 22, 0, 44}));
}

// Coins and keys keep to one rule: they start at the registry's default,
// stay within 0 and the largest int, and a stored value that is no number is
// never replaced by arithmetic on the default.
enum class Purse { Coins, Keys };
enum class Op { Add, Consume };

// done, afterwards and reads are separate because they can diverge: text that is no number stays
// in the store as it is while the balance reads as the default.
struct BalanceCase {
  const char* name;
  Purse purse;
  std::optional<StoredValue> stored;  // unset: fresh profile
  Op op;
  int amount;
  bool done;               // what the operation returns
  StoredValue afterwards;  // what the store holds then
  int reads;               // what the balance reads then
  const char* logged;      // a line the log must hold, or ""
};
void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

// Writes through the typed setter that matches the variant, so the store holds the value in the
// form under test.
void storeValue(platform::ProfileStore& store, const std::string& key, const StoredValue& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>) store.SetInt(key, v);
        else if constexpr (std::is_same_v<V, float>) store.SetFloat(key, v);
        else store.SetString(key, v);
      },
      value);
}

class BalanceTest : public KxApiTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceTest, ChangesTheBalanceThenNotifiesOnceOrLeavesItAlone) {
  const BalanceCase& c = GetParam();
  const bool coins = c.purse == Purse::Coins;
  const std::string key = coins ? "Currency" : "Keys";
  if (c.stored) storeValue(w.store(), key, *c.stored);
  std::vector<StoredValue> seen;  // the stored value as each callback saw it
  // The callback looks the value up while the raise is in progress, so a notification sent before
  // the write would record the old value or find no key.
  CoinsListener listener([&] { seen.push_back(w.store().values().at(key)); },
                         coins ? KX_API::OnPlayerCoinsChanged : KX_API::OnPlayerKeysChanged);
  CoinsListener other([&] { ADD_FAILURE() << "the other balance's notification was raised"; },
                      coins ? KX_API::OnPlayerKeysChanged : KX_API::OnPlayerCoinsChanged);

  bool done = false;
  if (coins) done = c.op == Op::Add ? KX_API::AddCurrency(c.amount) : KX_API::ConsumeCurrency(c.amount);
  else done = c.op == Op::Add ? KX_API::AddKeys(c.amount) : KX_API::ConsumeKeys(c.amount);

  EXPECT_EQ(done, c.done);
  const bool written = w.store().values().count(key) != 0;
  // A refused operation on a fresh profile must not store the default as a side effect.
  EXPECT_EQ(written, c.stored.has_value() || c.done);
  if (written) {
    // Comparing variants also compares the form: once changed, the text 5000 must have become the
    // int 4000.
    EXPECT_EQ(w.store().values().at(key), c.afterwards);
  }
  EXPECT_EQ(coins ? KX_API::GetCurrency() : KX_API::GetKeys(), c.reads);
  if (c.done) {
    EXPECT_EQ(seen, (std::vector<StoredValue>{c.afterwards})) << "one raise, after the store write";
  } else {
    EXPECT_TRUE(seen.empty()) << "nothing changed, nothing to tell";
  }
  if (*c.logged) {
    EXPECT_TRUE(w.log().contains(c.logged)) << c.logged;
  }
}

constexpr int kTop = INT_MAX;

INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceTest,
    ::testing::Values(
        BalanceCase{"coins_on_a_fresh_profile_start_from_3000", Purse::Coins, {}, Op::Add, 500, true, 3500, 3500, ""},
        BalanceCase{"consume_on_a_fresh_profile_starts_from_3000", Purse::Coins, {}, Op::Consume, 1200, true, 1800, 1800, ""},
        BalanceCase{"keys_on_a_fresh_profile_start_from_2", Purse::Keys, {}, Op::Add, 1, true, 3, 3, ""},
        BalanceCase{"renting_for_2_on_a_fresh_profile_leaves_0", Purse::Keys, {}, Op::Consume, 2, true, 0, 0, ""},
        BalanceCase{"add", Purse::Coins, 10, Op::Add, 5, true, 15, 15, ""},
        BalanceCase{"stored_zero_is_not_missing", Purse::Coins, 0, Op::Add, 7, true, 7, 7, ""},
        BalanceCase{"spending_all_leaves_zero", Purse::Keys, 3, Op::Consume, 3, true, 0, 0, ""},
        BalanceCase{"more_than_there_is_is_not_taken", Purse::Coins, 100, Op::Consume, 300, false, 100, 100, "Not taking 300"},
        BalanceCase{"a_negative_price_is_not_taken", Purse::Keys, 5, Op::Consume, -1, false, 5, 5, "Not taking -1"},
        BalanceCase{"a_negative_payment_is_not_made", Purse::Coins, 10, Op::Add, -25, false, 10, 10, "Not adding -25"},
        BalanceCase{"coins_stop_at_the_top", Purse::Coins, 2147483000, Op::Add, 3000, true, kTop, kTop, ""},
        BalanceCase{"keys_stop_at_the_top", Purse::Keys, kTop, Op::Add, 5, true, kTop, kTop, ""},
        BalanceCase{"a_stored_debt_reads_as_nothing", Purse::Coins, -40, Op::Add, 10, true, 10, 10, "below 0"},
        BalanceCase{"text_that_is_a_number_is_that_number", Purse::Coins, std::string("5000"), Op::Consume, 1000, true, 4000,
                    4000, "read as 5000"},
        BalanceCase{"a_whole_real_is_that_number", Purse::Keys, 7.0f, Op::Add, 1, true, 8, 8, "read as 7"},
        BalanceCase{"other_text_is_kept_and_nothing_is_taken", Purse::Coins, std::string("lots"), Op::Consume, 100, false,
                    std::string("lots"), 3000, "not a whole number"},
        BalanceCase{"other_text_is_kept_and_nothing_is_paid", Purse::Keys, std::string("5k"), Op::Add, 1, false,
                    std::string("5k"), 2, "not a whole number"},
        BalanceCase{"a_fraction_is_kept", Purse::Coins, 12.5f, Op::Add, 10, false, 12.5f, 3000, "not a whole number"},
        BalanceCase{"a_real_beyond_an_int_is_kept", Purse::Coins, 3e9f, Op::Consume, 1, false, 3e9f, 3000,
                    "not a whole number"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(KxApiTest, AStoredValueInAnotherFormIsReportedOnceHoweverOftenItIsShown) {
  w.store().SetString("Currency", "5000");
  w.store().SetFloat("Keys", 1.5f);
  // Sixty reads stand for a display that polls the balance. One log line per key is allowed, so
  // reading has to remember what it has already reported.
  for (int frame = 0; frame < 60; ++frame) {
    EXPECT_EQ(KX_API::GetCurrency(), 5000);
    EXPECT_EQ(KX_API::GetKeys(), 2);
  }
  int coinLines = 0, keyLines = 0;
  for (const auto& line : w.log().lines()) {
    coinLines += line.text.find("\"Currency\"") != std::string::npos;
    keyLines += line.text.find("\"Keys\"") != std::string::npos;
  }
  EXPECT_EQ(coinLines, 1);
  EXPECT_EQ(keyLines, 1);
}

TEST_F(KxApiTest, NoCallbacksMeansNoRaiseButTheWriteStillHappens) {
  // The callback lists are static and outlive a test's world, so this also catches a callback left
  // behind by an earlier test in the same process.
  ASSERT_TRUE(KX_API::OnPlayerCoinsChanged.empty());
  KX_API::AddCurrency(1);
  EXPECT_EQ(w.store().GetInt("Currency"), 3001);
}

TEST_F(KxApiTest, CallbacksAddedOrRemovedDuringARaiseApplyFromTheNextRaise) {
  std::vector<std::string> calls;
  // Both are optional so that they can be filled later: first needs its own token inside its
  // callback, and late must outlive the callback that creates it.
  std::optional<CoinsListener> late;
  std::optional<CoinsListener> first;
  CoinsListener second([&] { calls.push_back("second"); });
  first.emplace([&] {
    calls.push_back("first");
    // Remove itself and add a newcomer while the list is being raised.
    KX_API::OnPlayerCoinsChanged.remove(first->token());
    // The newcomer is added at once but must wait for the next raise: this one gives second, first
    // and the next gives second, late.
    if (!late) late.emplace([&] { calls.push_back("late"); });
  });
  // `first` was added after `second`, so it runs second in each raise.
  KX_API::AddCurrency(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));

  calls.clear();
  KX_API::ConsumeCurrency(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

// Token 0 stands for no callback: adding an empty one returns it and removing it reports false, so
// a caller can pass on whatever add returned.
TEST_F(KxApiTest, RemovingReportsWhetherTheCallbackWasThere) {
  auto token = KX_API::OnPlayerCoinsChanged.add([] {});
  EXPECT_NE(token, 0u);
  EXPECT_TRUE(KX_API::OnPlayerCoinsChanged.remove(token));
  EXPECT_FALSE(KX_API::OnPlayerCoinsChanged.remove(token));
  EXPECT_FALSE(KX_API::OnPlayerCoinsChanged.remove(0));
  EXPECT_EQ(KX_API::OnPlayerCoinsChanged.add(nullptr), 0u) << "an empty callback is not added";
  EXPECT_TRUE(KX_API::OnPlayerCoinsChanged.empty());
}

TEST_F(KxApiTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  int after = 0;
  // The throwing callback is added first and so runs first; good runs only if the exception is
  // caught around each callback rather than around the whole raise.
  CoinsListener bad([] { throw std::runtime_error("coin text gone"); });
  CoinsListener good([&] { ++after; });
  EXPECT_NO_THROW(KX_API::AddCurrency(10));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.store().GetInt("Currency"), 3010);
  EXPECT_TRUE(w.log().contains("coin text gone"));
}

}  // namespace
