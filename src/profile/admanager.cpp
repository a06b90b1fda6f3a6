/*
 * Shows advertisements, pays their rewards through KX_API and runs the offer panel at the start of
 * a race. Start passes the cadence reason to showinterstitialad, which on a due count opens the
 * panel and holds the race's countdown; Claim, Close or disabling the manager lets it go again.
 * holdingRace_ pairs each hold with one release. The keys text is redrawn by KX_API's keys
 * notification as well as by direct calls.
 */
#include "profile/admanager.h"

#include <algorithm>
#include <climits>

#include "platform/ads/advertising.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/race_controller.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace game {

namespace {

// The cadence counter only counts up; a corrupt huge one wraps instead of being undefined.
int wrappingAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

constexpr int kTripleAdKeys = 5;
constexpr int kTripleAdCycle = 3;
// Start tests the count before raising it, so counts 0, 3, 6 and so on are due, beginning with a
// fresh profile's first race.
constexpr int kCadenceEvery = 3;

}  // namespace

// Each scene may bring its own manager, so the runtime is started only if an earlier one has not
// done it.
void admanager::Awake() {
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isInitialized()) ads.initialize();
}

// The text is also refreshed at once, since the keys may have changed while nothing was listening.
void admanager::OnEnable() {
  keysChanged_ = refreshOnChange(KX_API::OnPlayerKeysChanged, *this, &admanager::UpdateKeysText);
  UpdateKeysText();
}

// Undoes OnEnable; without the removal, each time the manager is enabled again would add another
// listener.
void admanager::OnDisable() {
  KX_API::OnPlayerKeysChanged.remove(keysChanged_);
  keysChanged_ = 0;
  releaseRace();  // a manager that goes away must not keep the race waiting
}

void admanager::Start() {
  auto& store = world().store();
  // Must come before showinterstitialad, which reads adCnt; it also replaces any value the scene
  // gave. A due count that falls on an online race is passed over, not saved for the next one.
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
  KX_API::AddCurrency(reward);
}

void admanager::ShowRewardedForKey1() {
  auto& ads = world().service<platform::Advertising>();
  if (ads.isRewardedReady()) {
    ads.showRewarded();
    KX_API::AddKeys(1);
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
    // Stored 0 becomes 1, 1 becomes 2, and 2 becomes 0, the step that pays. A stored -1 counts as
    // 2: the remainder -1 plus 3.
    watched = (watched + 1) % kTripleAdCycle;
    if (watched == 0) KX_API::AddKeys(kTripleAdKeys);
    store.SetInt(kAdsWatched3, watched);
    if (slider)
      slider->setValue(static_cast<float>(watched));
    else
      world().log().warning("admanager.ShowRewardedForKey3: no progress slider given");
  }
  UpdateKeysText();
}

void admanager::showinterstitialad(std::string reason) {
  // Recorded even when no interstitial is ready and nothing else happens.
  fun = std::move(reason);
  auto& ads = world().service<platform::Advertising>();
  if (!ads.isInterstitialReady()) return;
  if (fun == kReasonTriple) {
    ads.showInterstitial();
    // The race paid its coins once; twice more makes three, and only once a race.
    auto& store = world().store();
    const long long run = std::max(store.GetInt(kKorkad, 0), 0);
    // Cleared before paying, so a second call finds 0 and pays nothing. A run of 400 pays 800
    // more, 1200 in all; doubling in 64 bits lets a huge run stop at the largest int.
    store.DeleteKey(kKorkad);
    if (run > 0) KX_API::AddCurrency(static_cast<int>(std::min<long long>(2 * run, INT_MAX)));
    return;
  }
  // The cadence offers a rewarded advertisement instead of showing one.
  if (fun == kReasonCadence && adCnt % kCadenceEvery == 0) {
    setActive(adReward, true);
    SetClaimTrue();
    // The flag keeps a repeated offer from holding the countdown twice, as only one release
    // follows.
    if (auto* race = platform::RaceController::Instance(); race && !holdingRace_) {
      race->HoldCountdown();
      holdingRace_ = true;
    }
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
  // OwnedVehicle builds its key from the catalogue template's identity, so the car counts as owned
  // there only if the object's name equals that identity.
  world().store().SetInt(ownedKey(car->name()), 1);
}

void admanager::UpdateKeysText() {
  if (keys) keys->setText(std::to_string(KX_API::GetKeys()));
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

// Closes the panel and frees the race even if no rewarded advertisement was ready and nothing was
// paid, so the countdown cannot stay stuck.
void admanager::Claim() {
  showrewardedad();
  setActive(adReward, false);
  setActive(claimBtnRDW, false);
  releaseRace();
}

void admanager::Close() {
  setActive(closeBtnRDW, false);
  setActive(adReward, false);
  releaseRace();
}

// Does nothing unless this manager holds the countdown, so OnDisable may call it after Claim or
// Close already has.
void admanager::releaseRace() {
  if (!holdingRace_) return;
  holdingRace_ = false;
  if (auto* race = platform::RaceController::Instance()) race->ReleaseCountdown();
}

bool admanager::checkreward() { return world().service<platform::Advertising>().isRewardedReady(); }

}  // namespace game
