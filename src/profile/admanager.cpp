#include "profile/admanager.h"

#include "platform/ads/advertising.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace game {

namespace {

// Stored amounts wrap like 32-bit integers, as the coin arithmetic of
// KX_API does, instead of being undefined on a corrupt huge value.
int wrappingAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

constexpr int kKeysBeforeReward = 2;  // "Keys" default when adding a reward
constexpr int kKeysOnDisplay = 1;     // "Keys" default on the keys text
constexpr int kTripleAdKeys = 5;
constexpr int kTripleAdCycle = 3;
constexpr int kCadenceEvery = 3;

}  // namespace

void admanager::Awake() {
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isInitialized()) ads.initialize();
}

void admanager::Start() {
  auto& store = world().store();
  adCnt = store.GetInt(kAdCnt, 0);
  const int multiplayer = store.GetInt(kMultiplayer, 0);
  if (world().scenes().activeSceneName() == kGarageScene) return;
  // An online race shows nothing, but the start still counts.
  if (multiplayer != 1 && world().service<platform::Advertising>().isInterstitialReady()) showinterstitialad(kReasonCadence);
  adCnt = wrappingAdd(adCnt, 1);
  store.SetInt(kAdCnt, adCnt);
}

void admanager::showrewardedad() {
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isRewardedReady()) return;
  ads.showRewarded();
  // Read with 0, not the garage's 3000: a fresh profile ends at `reward`.
  auto& store = world().store();
  store.SetInt(kCurrency, wrappingAdd(store.GetInt(kCurrency, 0), reward));
}

void admanager::ShowRewardedForKey1() {
  auto& ads = world().service<platform::Advertising>();
  if (ads.isRewardedReady()) {
    ads.showRewarded();
    auto& store = world().store();
    store.SetInt(kKeys, wrappingAdd(store.GetInt(kKeys, kKeysBeforeReward), 1));
  }
  UpdateKeysText();
}

void admanager::ShowRewardedForKey3(platform::Slider* slider) {
  auto& ads = world().service<platform::Advertising>();
  if (ads.isRewardedReady()) {
    ads.showRewarded();
    auto& store = world().store();
    // A corrupt negative count still lands in 0..2.
    int watched = (store.GetInt(kAdsWatched3, 0) % kTripleAdCycle + kTripleAdCycle) % kTripleAdCycle;
    watched = (watched + 1) % kTripleAdCycle;
    if (watched == 0) store.SetInt(kKeys, wrappingAdd(store.GetInt(kKeys, kKeysBeforeReward), kTripleAdKeys));
    store.SetInt(kAdsWatched3, watched);
    if (slider)
      slider->setValue(static_cast<float>(watched));
    else
      world().log().warning("admanager.ShowRewardedForKey3: no progress slider given");
  }
  UpdateKeysText();
}

void admanager::showinterstitialad(std::string reason) {
  fun = std::move(reason);
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isInterstitialReady()) return;
  if (fun == kReasonTriple) {
    ads.showInterstitial();
    auto& store = world().store();
    const int bonus = static_cast<int>(2u * static_cast<unsigned>(store.GetInt(kKorkad, 0)));
    store.SetInt(kCurrency, wrappingAdd(store.GetInt(kCurrency, 0), bonus));
    return;
  }
  // The cadence offers a rewarded advertisement instead of showing one.
  if (fun == kReasonCadence && adCnt % kCadenceEvery == 0) {
    setActive(adReward, true);
    SetClaimTrue();
  }
}

void admanager::showad() {
  setActive(adReward, false);
  world().service<platform::Advertising>().showInterstitial();
}

void admanager::buycarbyad(platform::GameObject* car) {
  if (!car) {
    world().log().warning("admanager.buycarbyad: no car object given");
    return;
  }
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isRewardedReady()) return;
  ads.showRewarded();
  world().store().SetInt(ownedKey(car->name()), 1);
}

void admanager::UpdateKeysText() {
  if (keys) keys->setText(std::to_string(world().store().GetInt(kKeys, kKeysOnDisplay)));
}

void admanager::SetClaimTrue() {
  setActive(claimBtnRDW, true);
  // The player first sees only the claim button; closing comes a moment later.
  Invoke(kCloseButtonDelay, [this] { SetCloseTrue(); });
}

void admanager::SetCloseTrue() { setActive(closeBtnRDW, true); }

void admanager::SetCloseFalse() {
  setActive(closeBtnRDW, false);
  setActive(claimBtnRDW, false);
}

void admanager::Claim() {
  showrewardedad();
  setActive(adReward, false);
  setActive(claimBtnRDW, false);
}

void admanager::Close() {
  setActive(closeBtnRDW, false);
  setActive(adReward, false);
}

bool admanager::checkreward() { return world().service<platform::Advertising>().isRewardedReady(); }

}  // namespace game
