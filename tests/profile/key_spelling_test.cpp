// Every profile-store key the game names, against the literal text players'
// saved data already holds. A constant or helper that drifts by one letter
// still passes every behaviour test (writer and reader drift together) and
// silently orphans every stored value, so the spellings are pinned here, in
// one table, written out by hand rather than derived from the code.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>

#include "profile/keys.h"

namespace {

struct Spelling {
  const char* source;  // the constant or helper call, as written in the game
  std::string actual;
  const char* expected;
};
void PrintTo(const Spelling& s, std::ostream* os) { *os << s.source; }

#define FIXED(constant, literal) Spelling{#constant, std::string(game::constant), literal}
#define BUILT(call, literal) Spelling{#call, game::call, literal}

const Spelling kSpellings[] = {
    // Economy, ownership and scores
    FIXED(kCurrency, "Currency"),
    FIXED(kKeys, "Keys"),
    BUILT(ownedKey("Sedan"), "SedanOwned"),
    FIXED(kBestScoreOneWay, "bestScoreOneWay"),
    FIXED(kBestScoreTwoWay, "bestScoreTwoWay"),
    FIXED(kBestScoreTimeAttack, "bestScoreTimeAttack"),
    FIXED(kBestScoreBomb, "bestScoreBomb"),
    FIXED(kFirstTime, "1stTime"),
    // Garage choices
    FIXED(kSelectedPlayerCarIndex, "SelectedPlayerCarIndex"),
    FIXED(kSelectedModeIndex, "SelectedModeIndex"),
    FIXED(kSelectedScene, "SelectedScene"),
    FIXED(kMultiplayer, "Multiplayer"),
    FIXED(kMasterVolume, "MasterVolume"),
    FIXED(kMusicVolume, "MusicVolume"),
    // Advertisement counters
    FIXED(kAdCnt, "AdCnt"),
    FIXED(kAdsWatched3, "AdsWatched3"),
    FIXED(kKorkad, "korkad"),
    // Per-car customisation: identity first ...
    BUILT(engineLevelKey("Sedan"), "SedanEngineLevel"),
    BUILT(brakeLevelKey("Sedan"), "SedanBrakeLevel"),
    BUILT(handlingLevelKey("Sedan"), "SedanHandlingLevel"),
    BUILT(speedLevelKey("Sedan"), "SedanSpeedLevel"),
    BUILT(nosKey("Sedan"), "SedanNOS"),
    BUILT(bodyColorKey("Sedan"), "SedanBodyColor"),
    BUILT(bodyColorBoughtKey("Sedan", game::Color(0.5f, 0.5f, 0.5f, 1.0f)), "SedanBodyColorRGBA(0.500, 0.500, 0.500, 1.000)"),
    BUILT(wheelKey("Sedan"), "SedanWheel"),
    BUILT(wheelBoughtKey("Sedan", 3), "SedanWheel3"),
    BUILT(wheelBoughtKey("Sedan", 10), "SedanWheel10"),
    BUILT(spoilerKey("Sedan"), "SedanSpoiler"),
    BUILT(spoilerBoughtKey("Sedan", 0), "SedanSpoiler0"),
    BUILT(spoilerBoughtKey("Sedan", 12), "SedanSpoiler12"),
    BUILT(selectedSirenKey("Sedan"), "SedanSelectedSiren"),
    BUILT(sirenKey("Sedan"), "SedanSiren"),
    BUILT(sirenAttachedKey("Sedan"), "SedanSirenAttached"),
    BUILT(hornKey("Sedan"), "Sedanhorn"),
    BUILT(plateKey("Sedan"), "Sedanplate"),
    // ... and identity last
    BUILT(plateTypeKey("Sedan"), "PlateTypeSedan"),
    BUILT(flagTypeKey("Sedan"), "FlagTypeSedan"),
    BUILT(plateNumKey("Sedan"), "PlateNumSedan"),
    // Rewards
    FIXED(kGoldLimit, "GoldLimit"),
    FIXED(kRUCaseLimits, "RUCaseLimits"),
    FIXED(kRandomCaseLimits, "RandomCaseLimits"),
    FIXED(kGECaseLimits, "GECaseLimits"),
    FIXED(kPRECaseLimits, "PRECaseLimits"),
    FIXED(kAllCaseLimits, "AllCaseLimits"),
    FIXED(kRuCaseEnded, "RuCaseEnded"),
    FIXED(kRNDCaseEnded, "RNDCaseEnded"),
    FIXED(kGERCaseEnded, "GERCaseEnded"),
    FIXED(kPRECaseEnded, "PRECaseEnded"),
    FIXED(kInsta, "insta"),
    FIXED(kTelegram, "Telegram"),
    FIXED(kTiktok, "tiktok"),
    FIXED(kYou, "you"),
    FIXED(kGiftReward, "GiftReward"),
    BUILT(rentLimitKey(0), "0RentLimit"),
    BUILT(rentLimitKey(7), "7RentLimit"),
    BUILT(rentLimitKey(23), "23RentLimit"),
    // Online play
    FIXED(kBots, "Bots"),
    // Settings and small interface state
    FIXED(kNormalDifficulty, "NormalDifficulty"),
    FIXED(kHardCoreDifficulty, "HardCoreDifficulty"),
    FIXED(kXSensitivity, "XSensitivity"),
    FIXED(kYSensitivity, "YSensitivity"),
    FIXED(kMouseSmoothing, "MouseSmoothing"),
    FIXED(kShowHUD, "ShowHUD"),
    FIXED(kToolTips, "ToolTips"),
    FIXED(kInverted, "Inverted"),
    FIXED(kMotionBlur, "MotionBlur"),
    FIXED(kAmbientOcclusion, "AmbientOcclusion"),
    FIXED(kCameraEffects, "CameraEffects"),
    FIXED(kMobileMuteSfx, "Mobile_MuteSfx"),
    FIXED(kMobileMuteMusic, "Mobile_MuteMusic"),
    FIXED(kShadows, "Shadows"),
    FIXED(kMobileShadows, "MobileShadows"),
    FIXED(kTextures, "Textures"),
    FIXED(kSFXVolume, "SFXVolume"),
    FIXED(kLanguage, "Language"),
    FIXED(kAvatarImage, "AvatarImage"),
    FIXED(kMode, "mode"),
    FIXED(kGhost, "Ghost"),
};

#undef FIXED
#undef BUILT

class KeySpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(KeySpelling, MatchesTheSavedData) { EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().source; }

INSTANTIATE_TEST_SUITE_P(Profile, KeySpelling, ::testing::ValuesIn(kSpellings), [](const auto& test) {
  std::string name = std::to_string(test.index) + "_";
  for (char ch : std::string(test.param.source)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// A new constant in keys.h must get its spelling pinned above.
TEST(KeySpellingTable, PinsEveryFixedKey) {
  std::set<std::string> pinned;
  for (const Spelling& s : kSpellings) pinned.insert(s.expected);
  for (std::string_view key : game::kFixedKeys) EXPECT_EQ(pinned.count(std::string(key)), 1u) << "no pinned spelling for " << key;
}

// Two rows with one spelling would mean one key silently standing in for another.
TEST(KeySpellingTable, SpellingsAreDistinct) {
  std::set<std::string> seen;
  for (const Spelling& s : kSpellings) EXPECT_TRUE(seen.insert(s.expected).second) << "spelling listed twice: " << s.expected;
}

}  // namespace
