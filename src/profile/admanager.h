#pragma once
// The advertisement manager on the garage's "Scripts" object (and in every
// race scene): each coin and key reward for watching an advertisement, the
// interstitial cadence at the start of a race, and the reward offer panel
// that cadence opens.
//
// Rewards are paid the moment the advertisement is asked to show; nothing
// waits for it to be watched. Connectivity is not tested here: the buttons
// that need the internet (Added) test it before calling.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

class admanager : public platform::Component {
 public:
  static constexpr int kDefaultReward = 3000;
  static constexpr double kCloseButtonDelay = 2.5;
  // The garage scene: the cadence neither counts nor shows anything there.
  static constexpr const char* kGarageScene = "MainMenu";
  // Reasons given to showinterstitialad.
  static constexpr const char* kReasonCadence = "ADcnt";
  static constexpr const char* kReasonTriple = "x3";

  platform::Ref<platform::GameObject> adReward;     // "AdReward": the reward offer panel
  int reward = kDefaultReward;                   // "reward": coins per rewarded advertisement
  platform::Ref<platform::Text> currency;            // "Currency": kept for the scenes, not shown
  platform::Ref<platform::Text> keys;                // "Keys": the keys display
  int adCnt = 0;                                 // "AdCnt": copy of the stored cadence counter
  platform::Ref<platform::GameObject> closeBtnRDW;   // "CloseBtnRDW": the offer panel's close button
  platform::Ref<platform::GameObject> claimBtnRDW;   // "ClaimBtnRDW": the offer panel's claim button
  std::string fun;                               // "fun": the last reason given to showinterstitialad

  // Starts the advertising runtime if nothing has yet.
  void Awake() override;
  // The interstitial cadence: one count per race-scene start.
  void Start() override;
  // The keys text follows every change of keys while the manager is up.
  void OnEnable() override;
  void OnDisable() override;

  // Coins: shows a rewarded advertisement and pays `reward` if one is ready.
  void showrewardedad();
  // One key (when ready), then the keys text is refreshed either way.
  void ShowRewardedForKey1();
  // Every third rewarded advertisement through this button pays five keys;
  // the slider shows the progress 1, 2, 0.
  void ShowRewardedForKey3(platform::Slider* slider);
  // "x3": an interstitial that pays 2 x "korkad" (the last race's coins,
  // already paid once) and then clears it, so a race is tripled once;
  // "ADcnt": the offer panel every third race start. Nothing without a
  // ready interstitial.
  void showinterstitialad(std::string reason);
  // The garage test drive: hides the offer panel and asks for an
  // interstitial without testing readiness, for no reward.
  void showad();
  // The car object becomes owned for a rewarded advertisement.
  void buycarbyad(platform::GameObject* car);
  void UpdateKeysText();

  // The reward offer panel. While the cadence shows it in a race, the race's
  // countdown waits; claiming or closing it lets the race start.
  void SetClaimTrue();
  void SetCloseTrue();
  void SetCloseFalse();
  void Claim();
  void Close();

  bool checkreward();

  static void reflect(platform::Reflect<admanager>& r) {
    r.field("AdReward", &admanager::adReward)
        .field("reward", &admanager::reward)
        .field("Currency", &admanager::currency)
        .field("Keys", &admanager::keys)
        .field("AdCnt", &admanager::adCnt)
        .field("CloseBtnRDW", &admanager::closeBtnRDW)
        .field("ClaimBtnRDW", &admanager::claimBtnRDW)
        .field("fun", &admanager::fun)
        .op("showrewardedad", &admanager::showrewardedad)
        .op("ShowRewardedForKey1", &admanager::ShowRewardedForKey1)
        .op("ShowRewardedForKey3", &admanager::ShowRewardedForKey3)
        .op("showinterstitialad", &admanager::showinterstitialad)
        .op("showad", &admanager::showad)
        .op("buycarbyad", &admanager::buycarbyad)
        .op("UpdateKeysText", &admanager::UpdateKeysText)
        .op("SetClaimTrue", &admanager::SetClaimTrue)
        .op("SetCloseTrue", &admanager::SetCloseTrue)
        .op("SetCloseFalse", &admanager::SetCloseFalse)
        .op("Claim", &admanager::Claim)
        .op("Close", &admanager::Close)
        .op("checkreward", &admanager::checkreward);
  }

 private:
  void releaseRace();
  uint64_t keysChanged_ = 0;
  bool holdingRace_ = false;
};

}  // namespace game
