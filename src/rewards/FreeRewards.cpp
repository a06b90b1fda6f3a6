/*
 * Runs a reward ladder whose only saved state is the count under kGiftReward. Start and the timer
 * set by Watch both lead to UpdateRewards, which paints the ladder as it will stand after the
 * coming grant and then calls GrantReward to pay the step and advance the count. The balance
 * labels are refreshed separately, through callbacks held only while the component is enabled.
 */
#include "rewards/FreeRewards.h"

#include <algorithm>

#include "garage/KX_MainMenuHandler.h"
#include "platform/ads/advertising.h"
#include "platform/app/reachability.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/KX_API.h"
#include "profile/keys.h"
#include "rewards/Rewarder.h"
#include "rewards/reward_texts.h"

namespace game {

namespace {

constexpr platform::Vec4 kClaimedColor{1, 1, 1, 1};
constexpr platform::Vec4 kNextColor{1, 0.92156863f, 0.015686275f, 1};

}  // namespace

void FreeRewards::Awake() {
  // A panel made from a template cannot name the garage's alert banner.
  if (!AlertText)
    if (KX_MainMenuHandler* garage = KX_MainMenuHandler::Instance()) AlertText = garage->Alert;
  // A mismatch is logged but not fatal, because steps() keeps every index inside the shortest
  // list.
  if (AllRewards.size() != CurrentRewards.size() || AllRewards.size() != Locks.size())
    world().log().error("FreeRewards on '" + gameObject().path() + "': AllRewards, CurrentRewards and Locks differ in length; the ladder has " +
                        std::to_string(steps()) + " steps");
}

void FreeRewards::Start() { UpdateRewards(); }

void FreeRewards::OnEnable() {
  // The tokens must be kept, since OnDisable can remove the callbacks only by them. The direct
  // showBalances call below fills the labels at once, without waiting for the next change.
  coinsChanged_ = refreshOnChange(KX_API::OnPlayerCoinsChanged, *this, &FreeRewards::showBalances);
  keysChanged_ = refreshOnChange(KX_API::OnPlayerKeysChanged, *this, &FreeRewards::showBalances);
  showBalances();
}

void FreeRewards::OnDisable() {
  KX_API::OnPlayerCoinsChanged.remove(coinsChanged_);
  KX_API::OnPlayerKeysChanged.remove(keysChanged_);
  coinsChanged_ = keysChanged_ = 0;
}

int FreeRewards::steps() const { return static_cast<int>(std::min({AllRewards.size(), CurrentRewards.size(), Locks.size()})); }

int FreeRewards::claimed() { return readStoredCount(world().store(), world().log(), kGiftReward, 0, 0, steps(), "FreeRewards"); }

// With 10 steps and 3 claimed, k is 4: rows 0 to 3 show as claimed, row 4 as next, the label reads
// "4/10", and GrantReward then pays row 3 and stores 4. Rows past k are left as they are. At 10
// claimed, k is 11, so no row is next and min keeps the label at "10/10".
void FreeRewards::UpdateRewards() {
  const int n = steps();
  const int k = claimed() + 1;  // claimed once this update's grant is made
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    platform::Image* image = AllRewards[at] ? AllRewards[at]->getComponent<platform::Image>() : nullptr;
    if (i < k) {
      setActive(Locks[at], true);
      setActive(CurrentRewards[at], false);
      if (image) image->color = kClaimedColor;
    } else if (i == k) {
      setActive(CurrentRewards[at], true);
      if (image) image->color = kNextColor;
    }
  }
  if (GotFromOverall) GotFromOverall->setText(std::to_string(std::min(k, n)) + "/" + std::to_string(n));
  GrantReward();
}

// Reads the count afresh and uses it as the index of the step to pay, so count 0 pays the first
// entry. Called on its own, it pays and advances without repainting the ladder.
void FreeRewards::GrantReward() {
  auto& store = world().store();
  const int step = claimed();
  if (step >= steps()) return;
  platform::GameObject* object = AllRewards[static_cast<size_t>(step)];
  const Rewarder* reward = object ? object->getComponent<Rewarder>() : nullptr;
  // A step without a Rewarder still advances the count below; otherwise the ladder would stay
  // stuck on it. When several kinds are ticked, only the first in the order cash, keys, car is
  // paid.
  if (!reward) {
    world().log().error("FreeRewards: step " + std::to_string(step) + " has no Rewarder; it pays nothing");
  } else if (reward->Cash) {
    KX_API::AddCurrency(reward->CashAmount);
  } else if (reward->Keys) {
    KX_API::AddKeys(reward->KeysAmount);
  } else if (reward->Car) {
    store.SetInt(ownedKey(reward->CarsName), 1);
  }
  store.SetInt(kGiftReward, step + 1);
  world().log().info("FreeRewards: GiftReward " + std::to_string(step + 1));
}

void FreeRewards::showBalances() {
  if (Currency) Currency->setText(std::to_string(KX_API::GetCurrency()));
  if (Keys) Keys->setText(std::to_string(KX_API::GetKeys()));
}

void FreeRewards::showAlert(const std::string& text) {
  if (!AlertText) return;
  AlertText->SetActive(true);
  if (auto* label = AlertText->getComponentInChildren<platform::Text>(true)) label->setText(text);
}

// Connectivity is asked about only when no advertisement is ready, so one that is ready is shown
// without that check. The alerts appear only on the paths that schedule no grant.
void FreeRewards::Watch() {
  auto& ads = world().service<platform::Advertising>();
  if (ads.isRewardedReady()) {
    ads.showRewarded();
    // Granted when the timer fires, watched to the end or not.
    Invoke(GrantAfterSecs, [this] { UpdateRewards(); });
    return;
  }
  if (!world().service<platform::Reachability>().isReachable()) {
    showAlert(kNoInternet);
    return;
  }
  showAlert(ads.isRewardedReady() ? kSystemError : kAdLoading);
}

void FreeRewards::reflect(platform::Reflect<FreeRewards>& r) {
  r.field("GrantAfterSecs", &FreeRewards::GrantAfterSecs, platform::atLeast(0))
      .field("AlertText", &FreeRewards::AlertText)
      .field("GotFromOverall", &FreeRewards::GotFromOverall)
      .field("Currency", &FreeRewards::Currency)
      .field("Keys", &FreeRewards::Keys)
      .field("AllRewards", &FreeRewards::AllRewards)
      .field("CurrentRewards", &FreeRewards::CurrentRewards)
      .field("Locks", &FreeRewards::Locks)
      .op("Watch", &FreeRewards::Watch)
      .op("UpdateRewards", &FreeRewards::UpdateRewards)
      .op("GrantReward", &FreeRewards::GrantReward);
}

}  // namespace game
