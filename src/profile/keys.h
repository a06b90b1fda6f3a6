#pragma once
// Every profile-store key the game reads or writes, in one place. Code
// elsewhere names keys only through this header, so a typo cannot split one
// setting into two.
//
// Per-car keys are built from a car identity: the name of a car object
// (the catalogue template's name for ownership, the car instance's root
// object for customisation). Identities and suffixes are joined with
// nothing between; indices are written in decimal.

#include <array>
#include <string>
#include <string_view>

#include "profile/stored_forms.h"

namespace game {

namespace key_detail {
inline std::string join(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}
inline std::string join(std::string_view a, std::string_view b, std::string_view c) { return join(join(a, b), c); }
}  // namespace key_detail

// Economy, ownership and scores -------------------------------------------
// Coins and keys; a car is owned while identity + "Owned" exists (any value).
// Their defaults are the game's one figure for a fresh profile: every
// screen, reward and purchase reads them through KX_API, never with a
// default of its own.
inline constexpr std::string_view kCurrency = "Currency";
inline constexpr std::string_view kKeys = "Keys";
inline constexpr int kCurrencyDefault = 3000;
inline constexpr int kKeysDefault = 2;
inline std::string ownedKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "Owned"); }
// Score of the last finished race per mode, in the framework's mode order.
inline constexpr std::string_view kBestScoreOneWay = "bestScoreOneWay";
inline constexpr std::string_view kBestScoreTwoWay = "bestScoreTwoWay";
inline constexpr std::string_view kBestScoreTimeAttack = "bestScoreTimeAttack";
inline constexpr std::string_view kBestScoreBomb = "bestScoreBomb";
inline constexpr std::array<std::string_view, 4> kBestScoreKeys = {kBestScoreOneWay, kBestScoreTwoWay, kBestScoreTimeAttack,
                                                                   kBestScoreBomb};
// Set to 1 once the first-run overlay has been shown to the end.
inline constexpr std::string_view kFirstTime = "1stTime";

// Garage choices ------------------------------------------------------------
// What the next race uses, and the garage's volume levels.
inline constexpr std::string_view kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr std::string_view kSelectedModeIndex = "SelectedModeIndex";
inline constexpr std::string_view kSelectedScene = "SelectedScene";
inline constexpr std::string_view kMultiplayer = "Multiplayer";
inline constexpr std::string_view kMasterVolume = "MasterVolume";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
// The drive mode a race starts in (1 comfort, 2 drift, 3 sport); nothing writes it.
inline constexpr std::string_view kDriveMode = "mode";

// Advertisement counters ------------------------------------------------------
// Interstitial cadence, progress towards the five-key reward, and the "x3"
// reward amount: the last race's coins, written by the results panel and
// cleared once "x3" has paid them.
inline constexpr std::string_view kAdCnt = "AdCnt";
inline constexpr std::string_view kAdsWatched3 = "AdsWatched3";
inline constexpr std::string_view kKorkad = "korkad";

// Per-car customisation -------------------------------------------------------
// Upgrade levels and the nitro marker.
inline std::string engineLevelKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "EngineLevel"); }
inline std::string brakeLevelKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "BrakeLevel"); }
inline std::string handlingLevelKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "HandlingLevel"); }
inline std::string speedLevelKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "SpeedLevel"); }
inline std::string nosKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "NOS"); }
// Paint (a stored colour) and the bought-colour markers named by colorText.
inline std::string bodyColorKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "BodyColor"); }
inline std::string bodyColorBoughtKey(std::string_view carIdentity, Color color) {
  return key_detail::join(carIdentity, "BodyColor", colorText(color));
}
// Selected wheel and spoiler (index, -1 for none) and their bought markers.
inline std::string wheelKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "Wheel"); }
inline std::string wheelBoughtKey(std::string_view carIdentity, int wheel) {
  return key_detail::join(carIdentity, "Wheel", std::to_string(wheel));
}
inline std::string spoilerKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "Spoiler"); }
inline std::string spoilerBoughtKey(std::string_view carIdentity, int spoiler) {
  return key_detail::join(carIdentity, "Spoiler", std::to_string(spoiler));
}
// Sirens: the chosen one (framework buttons), and the bought / switched-on
// booleans, which nothing writes. The horn uses the active player vehicle.
inline std::string selectedSirenKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "SelectedSiren"); }
inline std::string sirenKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "Siren"); }
inline std::string sirenAttachedKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "SirenAttached"); }
inline std::string hornKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "horn"); }
// Plates and flags put the identity last; identity + "plate" is read in the
// driving scene and written by nothing.
inline std::string plateTypeKey(std::string_view carIdentity) { return key_detail::join("PlateType", carIdentity); }
inline std::string flagTypeKey(std::string_view carIdentity) { return key_detail::join("FlagType", carIdentity); }
inline std::string plateNumKey(std::string_view carIdentity) { return key_detail::join("PlateNum", carIdentity); }
inline std::string plateKey(std::string_view carIdentity) { return key_detail::join(carIdentity, "plate"); }

// Rewards -------------------------------------------------------------------
// Openings left per case: cash, RU, random, GER, premium, all cars.
inline constexpr std::string_view kGoldLimit = "GoldLimit";
inline constexpr std::string_view kRUCaseLimits = "RUCaseLimits";
inline constexpr std::string_view kRandomCaseLimits = "RandomCaseLimits";
inline constexpr std::string_view kGECaseLimits = "GECaseLimits";
inline constexpr std::string_view kPRECaseLimits = "PRECaseLimits";
inline constexpr std::string_view kAllCaseLimits = "AllCaseLimits";
// A car case with no cars left.
inline constexpr std::string_view kRuCaseEnded = "RuCaseEnded";
inline constexpr std::string_view kRNDCaseEnded = "RNDCaseEnded";
inline constexpr std::string_view kGERCaseEnded = "GERCaseEnded";
inline constexpr std::string_view kPRECaseEnded = "PRECaseEnded";
// Social-page bonuses already paid.
inline constexpr std::string_view kInsta = "insta";
inline constexpr std::string_view kTelegram = "Telegram";
inline constexpr std::string_view kTiktok = "tiktok";
inline constexpr std::string_view kYou = "you";
// The free ladder's next reward, and rentals left per catalogue index.
inline constexpr std::string_view kGiftReward = "GiftReward";
inline std::string rentLimitKey(int carIndex) { return key_detail::join(std::to_string(carIndex), "RentLimit"); }

// Online play ---------------------------------------------------------------
// The room screen's bots switch.
inline constexpr std::string_view kBots = "Bots";

// Settings and small interface state ------------------------------------------
// Difficulty, look sensitivity, on/off switches (0/1) and quality levels (0-2).
inline constexpr std::string_view kNormalDifficulty = "NormalDifficulty";
inline constexpr std::string_view kHardCoreDifficulty = "HardCoreDifficulty";
inline constexpr std::string_view kXSensitivity = "XSensitivity";
inline constexpr std::string_view kYSensitivity = "YSensitivity";
inline constexpr std::string_view kMouseSmoothing = "MouseSmoothing";
inline constexpr std::string_view kShowHUD = "ShowHUD";
inline constexpr std::string_view kToolTips = "ToolTips";
inline constexpr std::string_view kInverted = "Inverted";
inline constexpr std::string_view kMotionBlur = "MotionBlur";
inline constexpr std::string_view kAmbientOcclusion = "AmbientOcclusion";
inline constexpr std::string_view kCameraEffects = "CameraEffects";
inline constexpr std::string_view kMobileMuteSfx = "Mobile_MuteSfx";
inline constexpr std::string_view kMobileMuteMusic = "Mobile_MuteMusic";
inline constexpr std::string_view kShadows = "Shadows";
inline constexpr std::string_view kMobileShadows = "MobileShadows";
inline constexpr std::string_view kTextures = "Textures";
// Effects volume and drive mode: read only, nothing writes them.
inline constexpr std::string_view kSFXVolume = "SFXVolume";
inline constexpr std::string_view kMode = "mode";
inline constexpr std::string_view kLanguage = "Language";
inline constexpr std::string_view kAvatarImage = "AvatarImage";
// The ghost of the best run in time attack and one-way (0 off, absent on).
inline constexpr std::string_view kGhost = "Ghost";

// Every fixed key above, for checks that they stay distinct.
inline constexpr auto kFixedKeys = std::to_array<std::string_view>({
    kCurrency, kKeys, kBestScoreOneWay, kBestScoreTwoWay, kBestScoreTimeAttack, kBestScoreBomb, kFirstTime,
    kSelectedPlayerCarIndex, kSelectedModeIndex, kSelectedScene, kMultiplayer, kMasterVolume, kMusicVolume,
    kAdCnt, kAdsWatched3, kKorkad,
    kGoldLimit, kRUCaseLimits, kRandomCaseLimits, kGECaseLimits, kPRECaseLimits, kAllCaseLimits,
    kRuCaseEnded, kRNDCaseEnded, kGERCaseEnded, kPRECaseEnded, kInsta, kTelegram, kTiktok, kYou, kGiftReward,
    kBots,
    kNormalDifficulty, kHardCoreDifficulty, kXSensitivity, kYSensitivity, kMouseSmoothing, kShowHUD, kToolTips,
    kInverted, kMotionBlur, kAmbientOcclusion, kCameraEffects, kMobileMuteSfx, kMobileMuteMusic, kShadows,
    kMobileShadows, kTextures, kSFXVolume, kMode, kLanguage, kAvatarImage, kGhost});

}  // namespace game
