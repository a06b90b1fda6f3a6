#pragma once
// The garage's case panel: keys buy openings of six cases, each a limited
// number of times (counted in the profile store). The cash case pays a
// random coin amount; the four car cases (RU, random, GER, premium) each
// give one random car the player does not own yet and, 17 seconds later,
// hand it to the purchase presentation; the all-cars case gives every car
// of its list at once and closes the car cases. The panel also sells keys
// and coins for rewarded advertisements and pays a one-time coin bonus for
// visiting each social page.
//
// Every button calls one operation with the argument it supplies (a case's
// price in keys, an advertisement kind, a social-page code). A press that
// cannot be paid for, or on a case with no openings left, does nothing.
// Stored openings outside 0..limit are put back in range (and logged) when
// read, so a corrupt value never opens a case more often than its limit.
//
// Left empty, `ad`, `AlertText` and `BGSound` are the garage's (the
// advertisement manager on "Scripts", the garage's alert banner, the
// presentation's background sound), so the panel can come from a template.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/widgets.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class admanager;

class GiftSystem : public platform::Component {
 public:
  GiftSystem() = default;
  GiftSystem(const GiftSystem&) = default;
  ~GiftSystem() override;

  platform::Ref<platform::GameObject> InstaPrize, TikTokPrize, YoutubePrize, TGPrize;  // unpaid-bonus badges
  platform::Ref<platform::GameObject> BGSound;    // the garage music, silenced when a case opens
  platform::Ref<platform::GameObject> AlertText;  // the alert banner (holds a text)
  platform::Ref<platform::GameObject> KeysHint;   // the garage's keys-and-coins hint, put away by a reveal
  platform::Ref<platform::Text> KeysTxt;
  platform::Ref<platform::Slider> SliderKeys3;  // progress towards the three-advertisement bonus
  platform::Ref<admanager> ad;
  std::string ratelinkandroid;  // the game's store page
  // The social pages (configuration; the YouTube one asks to subscribe).
  std::string instaLink = "https://insta.example/kxracing";
  std::string tgLink = "https://tg.example/kxracing";
  std::string tikLink = "https://tik.example/@kxracing";
  std::string youLink = "https://video.example/@kxracing?sub_confirmation=1";
  platform::Ref<platform::GameObject> Screens;  // the full-screen opening overlay
  platform::Ref<platform::GameObject> GoldAnim, RUCaseAnim, RandomCaseAnim, GECaseAnim, PRECaseAnim, AllCaseAnim;
  platform::Ref<platform::Text> GoldAmountText;
  platform::Ref<platform::Text> GoldLimit, RUSLimit, RandomLimit, GERLimit, PRELimit, AllLimit;
  std::vector<int> GoldAmountRandom;  // the cash case's amounts, equally likely

  // A car case's candidates and, at the same index, what is shown when that car is drawn.
  // A car is named by its catalogue template ("@cars/sedan") or by a scene
  // object's path; when the panel wakes, each becomes the car's identity
  // (its root name), so the panel builds no car.
  std::vector<std::string> RUCars, RandomCars, GECars, PRECars;
  std::vector<platform::Picture> RUCarsFlag, RandomCarsFlag, GECarsFlag, PRECarsFlag;
  std::vector<std::string> RUCarsType, RandomCarsType, GECarsType, PRECarsType;
  std::vector<platform::Picture> RUCarsLogo, RandomCarsLogo, GECarsLogo, PRECarsLogo;
  std::vector<platform::Picture> RUCarsImageITSELF, RandomCarsImageITSELF, GECarsImageITSELF, PRECarsImageITSELF;
  platform::Ref<platform::Image> RUCarFlagImg, RandomCarFlagImg, GECarFlagImg, PRECarFlagImg;
  platform::Ref<platform::Text> RUCarTypeTxt, RandomCarTypeTxt, GECarTypeTxt, PRECarTypeTxt;
  platform::Ref<platform::Image> RUCarLogoImg, RandomCarLogoImg, GECarLogoImg, PRECarLogoImg;
  platform::Ref<platform::Image> RUCarItselfImg, RandomCarItselfImg, GECarItselfImg, PRECarItselfImg;
  platform::Ref<platform::Text> RUCarNameTxt, RandomCarNameTxt, GECarNameTxt, PRECarNameTxt;  // the drawn car's name

  std::vector<std::string> AllCaseCars;
  // Every catalogue car, in catalogue order; left empty, the catalogue's cars are used.
  std::vector<std::string> AllCars;

  int GoldLimitInt = 10, RuLimitInt = 5, RandomLimitInt = 4, GerLimitInt = 3, PreLimitInt = 2, AllLimitInt = 1;
  platform::Ref<platform::Button> CashCaseGO, RuCaseGO, RNDCaseGO, GERCaseGO, PRECaseGO, AllCaseGO;

  int CarInd = 0;  // catalogue index of the car drawn last

  static constexpr double kPresentationDelay = 17;
  static constexpr int kSocialBonus = 3000;
  static constexpr const char* kCasesEmpty = "АВТОМОБИЛИ ЗАКОНЧИЛИСЬ В ЭТОМ КЕЙСЕ !";
  static constexpr const char* kAdLoading = "РЕКЛАМА ГРУЗИТСЯ !";
  static constexpr const char* kNoInternet = "ПОДКЛЮЧИТЕСЬ К ИНТЕРНЕТУ !";

  void Awake() override;
  void Start() override;
  // The keys label follows every change of keys while the panel is open.
  void OnEnable() override;
  void OnDisable() override;

  void onCashCase(int price);
  void onCaseRU(int price);
  void onRandomCase(int price);
  void onCaseGER(int price);
  void onCasePremium(int price);
  void onCaseAll(int price);
  void onAdKeys(int x);
  void onAdCash();
  void OnSocialMedia(std::string s);
  void MuteBGSounds(bool i);

  void UpdateData();
  void UpdateKeysText();
  void UpdateLimits();
  void UpdateCasesGO();
  void UpdateCarsOwning();
  void DisableAllAnims();
  void SetCarAnim(std::string name);
  void StartAnim();

  static void reflect(platform::Reflect<GiftSystem>& r);

 private:
  struct CarCase;
  // The full-screen reveal of an opened case, with that case's own screen.
  void showReveal(platform::GameObject* anim);
  CarCase carCase(int which);
  void openCarCase(int which, int price);
  int readLimit(std::string_view key, int limit);
  void showAlert(const std::string& text);
  bool adReadyOrAlert();
  void checkCaseLists();
  void resolveCars(std::vector<std::string>& cars, const char* list);
  void takeGarageSettings();
  uint64_t keysChanged_ = 0;
};

}  // namespace game
