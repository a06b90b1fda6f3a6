/*
 * Turns race events into the results screen. While enabled, the panel listens for three of them: a
 * death stores the run's coins and starts a delayed sequence that fills in the figures and sets
 * the buttons, a network win writes the outcome, and a lost connection shows its own line. The
 * tokens taken in OnEnable are handed back in OnDisable, which pairs each subscription with its
 * removal.
 */
#include "driving/KX_UIGameOverPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/ads/advertising.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/net/network_service.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/store/profile_store.h"
#include "platform/racing/race_menu.h"
#include "platform/ui/text.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace game {

namespace {

// Fixed-point with `decimals` places ("F0", "F1", "F2").
std::string fixed(double value, int decimals) {
  char buf[64];
  // snprintf rounds to the given places and keeps within the buffer; text beyond 63 characters
  // would be cut.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

void put(const platform::Ref<platform::Text>& text, const std::string& value) {
  // A text field left unset is skipped, so a scene need not fill every one.
  if (platform::Text* t = text.get()) t->setText(value);
}

}  // namespace

void KX_UIGameOverPanel::Start() {
  // A rental buys one race: neither the pause menu nor this panel offers a restart.
  if (!KX_API::RacingARentedCar()) return;
  if (auto* menu = world().findObjectOfType<platform::RaceMenu>(true)) menu->closeRestart("a rented car races once");
}

void KX_UIGameOverPanel::OnEnable() {
  auto& events = world().service<platform::RaceEvents>();
  // The handlers hold a Ref, not the bare pointer, and resolve it at each call, so an event does
  // nothing once the panel no longer resolves.
  platform::Ref<KX_UIGameOverPanel> self = this;
  died_ = events.playerDied.add([self](platform::PlayerVehicle* player, std::array<int, 4> scores) {
    if (KX_UIGameOverPanel* panel = self.get()) panel->KX_PlayerHandler_OnPlayerDied(player, scores);
  });
  won_ = events.networkPlayerWon.add([self](int viewID) {
    if (KX_UIGameOverPanel* panel = self.get()) panel->KX_GamePlayHandler_OnNetworkPlayerWon(viewID);
  });
  lost_ = events.connectionLost.add([self] {
    if (KX_UIGameOverPanel* panel = self.get()) platform::setActive(panel->connectionLostLine, true);
  });
}

void KX_UIGameOverPanel::OnDisable() {
  if (died_) world().service<platform::RaceEvents>().playerDied.remove(died_);
  if (won_) world().service<platform::RaceEvents>().networkPlayerWon.remove(won_);
  if (lost_) world().service<platform::RaceEvents>().connectionLost.remove(lost_);
  // Zero means not subscribed. Clearing the tokens keeps a second OnDisable from removing them
  // again.
  died_ = won_ = lost_ = 0;
}

void KX_UIGameOverPanel::KX_PlayerHandler_OnPlayerDied(platform::PlayerVehicle* player, std::array<int, 4> scores) {
  // What "x3" pays twice more: this run's coins, which the race has paid once.
  long long run = 0;
  // A negative amount counts as nothing here: 120, -5, 30 and 0 give 150. The total is kept in 64
  // bits and capped when stored, so two amounts of 1.5 billion store 2147483647 instead of
  // wrapping to a negative number.
  for (int amount : scores) run += std::max(amount, 0);
  world().store().SetInt(kKorkad, static_cast<int>(std::min<long long>(run, INT_MAX)));
  // Starts after the store is written, so the amount is in place before the sequence can show the
  // "x3" button.
  StartSequence(DisplayResults(player, scores));
}

// A coroutine that outlives its caller. The scores are taken by value and so live in its own
// frame, and the car is held as a Ref because it may be gone when the wait ends.
platform::Sequence KX_UIGameOverPanel::DisplayResults(platform::Ref<platform::PlayerVehicle> player, std::array<int, 4> scores) {
  co_await platform::WaitRealSeconds(1);
  if (platform::GameObject* c = content.get()) c->SetActive(true);
  // Without the car these five figures keep their former text; the coin lines below need only the
  // scores and are filled anyway.
  if (platform::PlayerVehicle* p = player.get()) {
    // Floored first, because formatting alone would round: a score of 99.9 reads 99, not 100.
    put(totalScore, fixed(std::floor(p->score), 0));
    put(totalDistance, fixed(p->distance, 2));
    put(totalNearMiss, fixed(p->nearMisses, 0));
    put(totalOverspeed, fixed(p->highSpeedTotal, 1));
    put(totalOppositeDirection, fixed(p->opposideDirectionTotal, 1));
  }
  put(totalDistanceMoney, fixed(scores[0], 0));
  put(totalNearMissMoney, fixed(scores[1], 0));
  put(totalOverspeedMoney, fixed(scores[2], 0));
  put(totalOppositeDirectionMoney, fixed(scores[3], 0));
  // In 64 bits: four large payouts, tripled, must not wrap round.
  const long long sum = static_cast<long long>(scores[0]) + scores[1] + scores[2] + scores[3];
  put(totalMoney, std::to_string(sum));
  // Payouts of 100, 20, 30 and 0 show 150 above and 450 here.
  put(x5Money, std::to_string(3 * sum));
  // Sent once the content is active and the texts are filled, so the effects start on the final
  // figures.
  gameObject().BroadcastMessage("Animate");
  gameObject().BroadcastMessage("GetNumber");
  // A profile without this key counts as offline.
  const bool online = world().store().GetInt(kMultiplayer, 0) == 1;
  if (platform::GameObject* restart = restartButton.get()) restart->SetActive(!online && !KX_API::RacingARentedCar());
  // Online races are not recorded.
  if (platform::GameObject* replayIt = replayButton.get()) replayIt->SetActive(!online);
  // A replay earns nothing, so there is nothing to triple.
  const platform::RaceController* race = platform::RaceController::Instance();
  // With no race controller the run counts as a real one, not a replay.
  const bool replay = race && race->replaying();
  // Readiness is asked once, at this moment. The button is only switched on here; otherwise it
  // stays as the scene left it.
  if (!replay && world().service<platform::Advertising>().isRewardedReady())
    if (platform::GameObject* triple = x3.get()) triple->SetActive(true);
}

void KX_UIGameOverPanel::KX_GamePlayHandler_OnNetworkPlayerWon(int viewID) {
  platform::NetworkView* view = world().service<platform::NetworkService>().findView(viewID);
  // The event carries a network view's number, so the winner is found through that view's object
  // and then compared by identity with the local car. If any link is absent, the text is "Lose!".
  platform::PlayerVehicle* winner = view ? view->gameObject().getComponent<platform::PlayerVehicle>() : nullptr;
  platform::RaceController* race = platform::RaceController::Instance();
  put(winOrLoseText, winner && race && winner == race->localPlayer() ? "Win!" : "Lose!");
}

void KX_UIGameOverPanel::reflect(platform::Reflect<KX_UIGameOverPanel>& r) {
  r.field("content", &KX_UIGameOverPanel::content)
      .field("x3", &KX_UIGameOverPanel::x3)
      .field("totalScore", &KX_UIGameOverPanel::totalScore)
      .field("totalMoney", &KX_UIGameOverPanel::totalMoney)
      .field("x5Money", &KX_UIGameOverPanel::x5Money)
      .field("totalDistance", &KX_UIGameOverPanel::totalDistance)
      .field("totalNearMiss", &KX_UIGameOverPanel::totalNearMiss)
      .field("totalOverspeed", &KX_UIGameOverPanel::totalOverspeed)
      .field("totalOppositeDirection", &KX_UIGameOverPanel::totalOppositeDirection)
      .field("totalDistanceMoney", &KX_UIGameOverPanel::totalDistanceMoney)
      .field("totalNearMissMoney", &KX_UIGameOverPanel::totalNearMissMoney)
      .field("totalOverspeedMoney", &KX_UIGameOverPanel::totalOverspeedMoney)
      .field("totalOppositeDirectionMoney", &KX_UIGameOverPanel::totalOppositeDirectionMoney)
      .field("winOrLoseText", &KX_UIGameOverPanel::winOrLoseText)
      .field("restartButton", &KX_UIGameOverPanel::restartButton)
      .field("connectionLostLine", &KX_UIGameOverPanel::connectionLostLine)
      .field("replayButton", &KX_UIGameOverPanel::replayButton);
}

void RecordRecorder::Start() {
  // Read once at start, with 0 for a profile that has no record; a score stored later does not
  // change the text.
  if (platform::Text* t = RecordOfTwoWay.get()) t->setText(std::to_string(world().store().GetInt(kBestScoreTwoWay, 0)));
}

}  // namespace game
