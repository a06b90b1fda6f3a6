#pragma once
// The results panel of a race: one second (real time) after the player's
// car is wrecked it shows the race's figures and the coins each earned, their
// sum and three times it, then starts the panel's slide-in and count-up
// effects ("Animate", "GetNumber"). Restart is offered offline only, and
// "x3" when a rewarded advertisement is ready then. Online, the race's
// winner reads "Win!" and everyone else "Lose!"; a player whose connection
// went mid-race reads the "Connection lost" line. A rented car races once:
// then neither this panel nor the pause menu offers a restart. The panel only shows the
// coins: the race has paid them already. It stores their sum as what "x3"
// pays twice more (so the press makes the run three times). RecordRecorder
// shows the stored two-way score.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"
#include "platform/engine/signal.h"

namespace platform {
class PlayerVehicle;
class Text;
}  // namespace platform

namespace game {

class KX_UIGameOverPanel : public platform::Component {
 public:
  platform::Ref<platform::GameObject> content;
  platform::Ref<platform::GameObject> x3;
  platform::Ref<platform::Text> totalScore;
  platform::Ref<platform::Text> totalMoney;
  platform::Ref<platform::Text> x5Money;  // three times the sum, despite the name
  platform::Ref<platform::Text> totalDistance;
  platform::Ref<platform::Text> totalNearMiss;
  platform::Ref<platform::Text> totalOverspeed;
  platform::Ref<platform::Text> totalOppositeDirection;
  platform::Ref<platform::Text> totalDistanceMoney;
  platform::Ref<platform::Text> totalNearMissMoney;
  platform::Ref<platform::Text> totalOverspeedMoney;
  platform::Ref<platform::Text> totalOppositeDirectionMoney;
  platform::Ref<platform::Text> winOrLoseText;
  platform::Ref<platform::GameObject> restartButton;
  // Shown instead of a winner when this client lost its connection mid-race
  // (its text is the scene's, in the player's language).
  platform::Ref<platform::GameObject> connectionLostLine;
  // REPLAY: the race again, offline only (like the restart).
  platform::Ref<platform::GameObject> replayButton;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void KX_PlayerHandler_OnPlayerDied(platform::PlayerVehicle* player, std::array<int, 4> scores);
  void KX_GamePlayHandler_OnNetworkPlayerWon(int viewID);

  static void reflect(platform::Reflect<KX_UIGameOverPanel>& r);

 private:
  platform::Sequence DisplayResults(platform::Ref<platform::PlayerVehicle> player, std::array<int, 4> scores);
  platform::Signal<platform::PlayerVehicle*, std::array<int, 4>>::Token died_ = 0;
  uint64_t won_ = 0;
  uint64_t lost_ = 0;
};

class RecordRecorder : public platform::Component {
 public:
  platform::Ref<platform::Text> RecordOfTwoWay;

  void Start() override;
  static void reflect(platform::Reflect<RecordRecorder>& r) { r.field("RecordOfTwoWay", &RecordRecorder::RecordOfTwoWay); }
};

}  // namespace game
