// Key texts are the saved-data format: a changed text silently orphans
// every player's stored value, so each pattern is pinned here.

#include "profile/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

namespace {

// The key helpers are called with a sample car name or index and their results compared with texts
// written out by hand, so a change in a helper cannot change the expectation along with it. The
// registry tests then look at the fixed keys as a group, for empty, repeated or reserved names,
// and at the order of the score keys.
struct KeyCase {
  const char* name;
  std::string built;
  std::string expected;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyPatternTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPatternTest, BuildsTheStoredText) { EXPECT_EQ(GetParam().built, GetParam().expected); }

// Most helpers put the car's identity first, but the plate type, flag type and plate number keys
// put it last, and "horn" and "plate" begin with a small letter. Indexes are written without
// padding, and 0 is written too, so "CarASpoiler0" for a bought part stays apart from
// "CarASpoiler" for the choice. Colours are part of the key with three decimals per channel, so
// another number format would lose track of bought colours. Spaces and brackets in an identity are
// kept as they are.
INSTANTIATE_TEST_SUITE_P(
    PerCar, KeyPatternTest,
    ::testing::Values(KeyCase{"owned", game::ownedKey("CarA"), "CarAOwned"},
                      KeyCase{"engine", game::engineLevelKey("CarA"), "CarAEngineLevel"},
                      KeyCase{"brake", game::brakeLevelKey("CarA"), "CarABrakeLevel"},
                      KeyCase{"handling", game::handlingLevelKey("CarA"), "CarAHandlingLevel"},
                      KeyCase{"speed", game::speedLevelKey("CarA"), "CarASpeedLevel"},
                      KeyCase{"nitro", game::nosKey("CarA"), "CarANOS"},
                      KeyCase{"body_colour", game::bodyColorKey("CarA"), "CarABodyColor"},
                      KeyCase{"colour_bought", game::bodyColorBoughtKey("CarA", {1, 0, 0, 1}), "CarABodyColorRGBA(1.000, 0.000, 0.000, 1.000)"},
                      KeyCase{"wheel", game::wheelKey("CarA"), "CarAWheel"},
                      KeyCase{"wheel_bought", game::wheelBoughtKey("CarA", 12), "CarAWheel12"},
                      KeyCase{"spoiler", game::spoilerKey("CarA"), "CarASpoiler"},
                      KeyCase{"spoiler_bought", game::spoilerBoughtKey("CarA", 0), "CarASpoiler0"},
                      KeyCase{"selected_siren", game::selectedSirenKey("CarA"), "CarASelectedSiren"},
                      KeyCase{"siren", game::sirenKey("CarA"), "CarASiren"},
                      KeyCase{"siren_attached", game::sirenAttachedKey("CarA"), "CarASirenAttached"},
                      KeyCase{"horn", game::hornKey("CarA"), "CarAhorn"},
                      KeyCase{"plate_type_prefix", game::plateTypeKey("CarA"), "PlateTypeCarA"},
                      KeyCase{"flag_type_prefix", game::flagTypeKey("CarA"), "FlagTypeCarA"},
                      KeyCase{"plate_number_prefix", game::plateNumKey("CarA"), "PlateNumCarA"},
                      KeyCase{"plate_in_race", game::plateKey("CarA"), "CarAplate"},
                      KeyCase{"rent_limit", game::rentLimitKey(0), "0RentLimit"},
                      KeyCase{"rent_limit_two_digits", game::rentLimitKey(14), "14RentLimit"},
                      KeyCase{"identity_with_spaces", game::ownedKey("Car A (1)"), "Car A (1)Owned"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeyRegistry, FixedKeysAreDistinctAndLeaveThePlatformKeysAlone) {
  std::set<std::string_view> seen;
  for (std::string_view key : game::kFixedKeys) {
    EXPECT_FALSE(key.empty());
    // The set compares the texts, not the constants' names, so two constants with the same
    // spelling are caught: the second insert reports false. Such a pair would overwrite each
    // other's value in the store.
    EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << key;
  }
  // Keys the racing framework and vehicle controller keep for themselves.
  for (std::string_view own : {"ControllerType", "DrawDistance", "Quality", "SelectedWheel"})
    EXPECT_EQ(seen.count(own), 0u) << own;
}

// The array is read by position, so two swapped entries would still be distinct and pass the test
// above, yet would file one mode's best score under another's key.
TEST(KeyRegistry, ScoreKeysFollowTheRaceModeOrder) {
  EXPECT_EQ(game::kBestScoreKeys[0], "bestScoreOneWay");
  EXPECT_EQ(game::kBestScoreKeys[1], "bestScoreTwoWay");
  EXPECT_EQ(game::kBestScoreKeys[2], "bestScoreTimeAttack");
  EXPECT_EQ(game::kBestScoreKeys[3], "bestScoreBomb");
}

}  // namespace
