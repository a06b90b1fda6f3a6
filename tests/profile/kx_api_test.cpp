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

// GoogleTest builds a new fixture, and so a new ProfileWorld with an empty store and CarA, CarB
// and CarC at indices 0 to 2, for each test and each parameter row. KX_API's callback list is
// static and outlives w, so a test that adds a callback must remove it before it ends.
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

// One value stored under one key. ownsCarA is the answer expected for index 0, the car whose
// template name is CarA.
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
        // decltype(v) is a const reference, so without decay_t neither is_same test would match
        // and an int would be sent to SetString.
        if constexpr (std::is_same_v<V, int>) w.store().SetInt(c.key, v);
        else if constexpr (std::is_same_v<V, float>) w.store().SetFloat(c.key, v);
        else w.store().SetString(c.key, v);
      },
      c.value);
  EXPECT_EQ(KX_API::OwnedVehicle(0), c.ownsCarA);
  EXPECT_FALSE(KX_API::OwnedVehicle(1)) << "another car's key must not count";
}

// The numeric rows 0, -5 and 0.0f count as owned because the key exists; its value plays no part.
// CometOwned uses the display name of the same car and must not count.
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
  // The fallback of -1 differs from the 1 that unlocking stores, so a missing key cannot pass.
  EXPECT_EQ(w.store().GetInt("CarCOwned", -1), 1);
  EXPECT_EQ(w.store().GetInt("CarAOwned", -1), 1);
  EXPECT_EQ(KX_API::UnlockedVehicles(), (std::vector<int>{0, 2})) << "catalogue order, not unlock order";

  KX_API::LockVehice(2);
  // Locking has to delete the key. Writing 0 would leave the car owned, as the "zero" row above
  // shows.
  EXPECT_FALSE(w.store().HasKey("CarCOwned"));
  EXPECT_EQ(KX_API::UnlockedVehicles(), (std::vector<int>{0}));
}

TEST_F(KxApiTest, IndexOutsideTheCatalogueIsLoggedAndWritesNothing) {
  // Ghost lands at index 3, after the three built-in cars. The world still owns its template
  // object; only the catalogue's pointer is cleared.
  w.addCar("Ghost", "", 0);
  w.catalogue->cars.back().playerCar = nullptr;  // an entry without a template
  // One index below the range, the entry without a template, and one past the end.
  for (int index : {-1, 3, 99}) {
    w.log().clear();
    EXPECT_FALSE(KX_API::OwnedVehicle(index));
    KX_API::UnlockVehice(index);
    KX_API::LockVehice(index);
    EXPECT_TRUE(w.store().values().empty()) << index;
    // Three calls share the cleared log, so this asks for at least one error per index and does
    // not say which call logged it.
    EXPECT_GE(profile_test::errorCount(w.log()), 1) << index;
  }
  EXPECT_TRUE(KX_API::UnlockedVehicles().empty());
}

TEST_F(KxApiTest, HighScoresRoundTripInRaceModeOrder) {
  // Four different values, so two swapped keys would show up.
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

struct CurrencyCase {
  const char* name;
  std::optional<int> stored;  // unset: fresh profile
  bool add;
  int amount;
  int expected;
};
void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class CurrencyTest : public KxApiTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyTest, StoresTheNewBalanceThenNotifiesOnce) {
  const CurrencyCase& c = GetParam();
  // Written before the listener exists, so only the call under test can add to seen.
  if (c.stored) w.store().SetInt("Currency", *c.stored);
  std::vector<int> seen;  // the stored balance as each callback saw it
  CoinsListener listener([&] { seen.push_back(w.store().GetInt("Currency", INT_MIN)); });

  if (c.add) KX_API::AddCurrency(c.amount);
  else KX_API::ConsumeCurrency(c.amount);

  // In the overflow row INT_MIN is also the expected balance. There the next line tells a stored
  // value from a missing one, because a missing key would read 3000.
  EXPECT_EQ(w.store().GetInt("Currency", INT_MIN), c.expected);
  EXPECT_EQ(KX_API::GetCurrency(), c.expected);
  // Comparing the whole list checks count and order at once: on a fresh profile, a raise before
  // the write would record INT_MIN instead of 3500.
  EXPECT_EQ(seen, (std::vector<int>{c.expected})) << "one raise, after the store write";
}

// An empty optional starts from the default of 3000, so adding 500 gives 3500, while a stored 0
// plus 7 gives 7 and not 3007. Nothing stops at zero: 100 minus 300 is -200.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyTest,
    ::testing::Values(CurrencyCase{"add_on_fresh_profile_starts_from_3000", {}, true, 500, 3500},
                      CurrencyCase{"consume_on_fresh_profile_starts_from_3000", {}, false, 1200, 1800},
                      CurrencyCase{"add", 10, true, 5, 15},
                      CurrencyCase{"add_negative", 10, true, -25, -15},
                      CurrencyCase{"consume_is_not_clamped", 100, false, 300, -200},
                      CurrencyCase{"stored_zero_is_not_missing", 0, true, 7, 7},
                      CurrencyCase{"overflow_wraps_without_crashing", INT_MAX, true, 1, INT_MIN}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(KxApiTest, NoCallbacksMeansNoRaiseButTheWriteStillHappens) {
  // A callback left over from another test would turn this into the ordinary raise, so the test
  // stops here if the list is not empty.
  ASSERT_TRUE(KX_API::OnPlayerCoinsChanged.empty());
  KX_API::AddCurrency(1);
  EXPECT_EQ(w.store().GetInt("Currency"), 3001);
}

TEST_F(KxApiTest, CallbacksAddedOrRemovedDuringARaiseApplyFromTheNextRaise) {
  std::vector<std::string> calls;
  std::optional<CoinsListener> late;
  // Optional, because the callback needs the token of the listener that holds it. By the time of a
  // raise, emplace has returned and the token is set.
  std::optional<CoinsListener> first;
  CoinsListener second([&] { calls.push_back("second"); });
  first.emplace([&] {
    calls.push_back("first");
    // Remove itself and add a newcomer while the list is being raised.
    KX_API::OnPlayerCoinsChanged.remove(first->token());
    if (!late) late.emplace([&] { calls.push_back("late"); });
  });
  // `first` was added after `second`, so it runs second in each raise.
  KX_API::AddCurrency(1);
  // late is already in the list by now but was not called, so a raise works through the list as it
  // stood when the raise began.
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));

  calls.clear();
  KX_API::ConsumeCurrency(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(KxApiTest, RemovingReportsWhetherTheCallbackWasThere) {
  auto token = KX_API::OnPlayerCoinsChanged.add([] {});
  // Token 0 means "nothing added": add(nullptr) returns it, and remove(0) finds nothing.
  EXPECT_NE(token, 0u);
  EXPECT_TRUE(KX_API::OnPlayerCoinsChanged.remove(token));
  EXPECT_FALSE(KX_API::OnPlayerCoinsChanged.remove(token));
  EXPECT_FALSE(KX_API::OnPlayerCoinsChanged.remove(0));
  EXPECT_EQ(KX_API::OnPlayerCoinsChanged.add(nullptr), 0u) << "an empty callback is not added";
  EXPECT_TRUE(KX_API::OnPlayerCoinsChanged.empty());
}

TEST_F(KxApiTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
  int after = 0;
  // Added before good, so the exception comes first and after == 1 proves that the raise went on
  // past it.
  CoinsListener bad([] { throw std::runtime_error("coin text gone"); });
  CoinsListener good([&] { ++after; });
  EXPECT_NO_THROW(KX_API::AddCurrency(10));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.store().GetInt("Currency"), 3010);
  EXPECT_TRUE(w.log().contains("coin text gone"));
}

}  // namespace
