#pragma once
// The race's network relay, the networked object "KX_Tandem Handler": made
// by the master client as the room starts, present on both clients and kept
// across the map load. Four remote calls keep the two races in step, each
// with the view id of a networked car:
//
//   "NetworkPlayerSpawnedRPC"   others, buffered   the sender's car is there: the
//                                                  opponent, its name tag, the countdown
//   "NetworkPlayerWonRPC"       all, buffered      a car won: every race ends
//   "EnableTrafficvehicleRPC"   others, buffered   the master's pool turned a traffic car on
//   "DisableTrafficvehicleRPC"  others, buffered   ... or off
//
// These four are the relay's whole network surface. The spawn and win are
// taken from any player of the room, but only for a car that player owns;
// the traffic calls only from the master client and only for a car of the
// traffic pool.
//
// The relay watches the race: it announces the local player's networked car
// once the race controller has made it, declares the win when the local car
// leads the opponent by more than the race's maxDistance, and mirrors the
// traffic pool's toggles. A race that ends for a player by itself (a wreck,
// the clock) is settled by that player: the car ahead by more than
// kEvenLead wins, and in an even race the car still driving. Each race has one result, the first win the
// server relays; a win is sent a few times over, so a lossy link still
// brings it before a timeout. A player leaving a started race makes the other
// the winner; leaving the room sends this client back to build index 0.
//
// A lost connection (the server gone, or refusing or timing out this
// player) ends a race that is counting down or running for this player the
// way a wreck does: RaceEvents::connectionLost, then the race's end, with
// the player's own car kept. A race still waiting for the opponent goes
// back to the garage. Either way the relay goes too.
//
// Bots: with the room property "bots" on and the master alone in the room,
// the master makes a second networked car driven by the AI driver as the
// opponent; it wins the same way a player does.
//
// A call naming a view this client does not know, a spawn or win sent for
// a car by a client that does not own it, or a traffic call for anything
// but a traffic car, logs one line and changes nothing.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/net/network_service.h"
#include "profile/notification.h"

namespace platform {
class NetworkView;
class PlayerVehicle;
class RaceController;
class TrafficPool;
}  // namespace platform

namespace game {

class KX_TandemHandler : public platform::Component, public platform::NetworkCallbacks {
 public:
  // Raised with the view id of the opponent's car once it has spawned, and of
  // the winning car. Listeners are called on the main thread of whichever
  // world raised them; one that serves a single world checks World::current().
  static Notification<int> OnNetworkPlayerSpawned;
  static Notification<int> OnNetworkPlayerWon;

  static constexpr const char* kTemplateName = "KX_Tandem Handler";
  // A bot is placed this far behind the player's spawn point, in the next lane.
  static constexpr float kBotLane = 3.5f;
  // A win is sent once kept for later joiners, then this many times more, this far apart.
  static constexpr int kWinRepeats = 4;
  static constexpr double kWinRepeatSeconds = 0.15;
  // Metres: a lead this small when a race ends by itself is an even race.
  static constexpr float kEvenLead = 2.0f;

  // The live relay of the running world, or null.
  static KX_TandemHandler* Instance();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Sending.
  void NetworkPlayerSpawned(platform::NetworkView* spawnedPlayer);
  void NetworkPlayerWon(platform::NetworkView* wonPlayer);
  void EnableTrafficvehicle(platform::GameObject* vehicle);
  void DisableTrafficvehicle(platform::GameObject* vehicle);

  // Remote calls.
  void NetworkPlayerSpawnedRPC(int viewID);
  void NetworkPlayerWonRPC(int viewID);
  void EnableTrafficvehicleRPC(int viewID);
  void DisableTrafficvehicleRPC(int viewID);

  void OnDisconnected(platform::DisconnectCause cause) override;
  void OnLeftRoom() override;
  void OnPlayerLeftRoom(const platform::NetPlayer& player) override;

  static void reflect(platform::Reflect<KX_TandemHandler>& r);

 private:
  platform::NetworkService& net() const;
  platform::NetworkView* viewOrLog(int viewID, const char* call);
  // The pooled traffic car of a view id, or null with a log line.
  platform::GameObject* trafficCarOrLog(int viewID, const char* call);
  void mirrorTraffic(int viewID, bool on, const char* call);
  // A received spawn or win must come from the client that owns the car.
  bool sentByOwner(const platform::NetworkView& view, const char* call);
  bool winDeclaredByRacer(const platform::NetworkView& car, platform::RaceController& race);
  // The local race ended by itself (not by a win): settle who won.
  void decideOnOwnEnd(platform::PlayerVehicle* car);
  void send(const char* call, platform::RpcTarget target, int viewID, bool reliable = true);
  void watchTraffic();
  void maybeSpawnBot(platform::RaceController& race);
  void startBot(platform::RaceController& race);
  void checkLead(platform::RaceController& race);

  bool registered_ = false;
  platform::Ref<platform::GameObject> announced_;  // the local car last announced
  platform::Ref<platform::GameObject> bot_;
  platform::Ref<platform::TrafficPool> pool_;
  uint64_t poolListener_ = 0;
  uint64_t diedListener_ = 0;
  bool mirroring_ = false;  // a remote traffic call is being applied
  bool wonSent_ = false;
  bool botStarted_ = false;
  int wonView_ = 0;  // the win already taken in this race
};

}  // namespace game
