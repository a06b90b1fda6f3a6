#include "multiplayer/KX_TandemHandler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/traffic_pool.h"
#include "platform/racing/vehicle_controller.h"

namespace game {

Notification<int> KX_TandemHandler::OnNetworkPlayerSpawned;
Notification<int> KX_TandemHandler::OnNetworkPlayerWon;

namespace {
constexpr const char* kBotsKey = "bots";

// Accepts null, so callers can pass a car that has not been made yet.
platform::NetworkView* viewOf(platform::GameObject* object) {
  return object ? object->getComponent<platform::NetworkView>() : nullptr;
}

// The network view of the car a PlayerVehicle belongs to.
platform::NetworkView* carView(const platform::PlayerVehicle* figures) {
  return figures ? figures->gameObject().getComponentInParent<platform::NetworkView>() : nullptr;
}

// The object itself is tried before its children; null means neither has the component.
platform::PlayerVehicle* figuresOf(platform::GameObject& object) {
  if (auto* p = object.getComponent<platform::PlayerVehicle>()) return p;
  return object.getComponentInChildren<platform::PlayerVehicle>(true);
}
}  // namespace

KX_TandemHandler* KX_TandemHandler::Instance() {
  platform::World* w = platform::World::current();
  return w ? w->instance<KX_TandemHandler>() : nullptr;
}

platform::NetworkService& KX_TandemHandler::net() const { return world().service<platform::NetworkService>(); }

void KX_TandemHandler::Awake() {
  world().setInstance(this);
  world().dontDestroyOnLoad(&gameObject());
}

void KX_TandemHandler::OnEnable() {
  if (!world().instance<KX_TandemHandler>()) world().setInstance(this);
  net().addCallbackTarget(this);
  registered_ = true;
  platform::Ref<KX_TandemHandler> self = this;
  diedListener_ = world().service<platform::RaceEvents>().playerDied.add([self](platform::PlayerVehicle* car, std::array<int, 4>) {
    if (KX_TandemHandler* relay = self.get()) relay->decideOnOwnEnd(car);
  });
}

void KX_TandemHandler::OnDisable() {
  if (world().instance<KX_TandemHandler>() == this) world().setInstance<KX_TandemHandler>(nullptr);
  if (registered_) net().removeCallbackTarget(this);
  registered_ = false;
  if (diedListener_) world().service<platform::RaceEvents>().playerDied.remove(diedListener_);
  diedListener_ = 0;
  if (platform::TrafficPool* pool = pool_.get()) pool->carToggled.remove(poolListener_);
  pool_ = nullptr;
}

// Watching the race -----------------------------------------------------------------------

void KX_TandemHandler::Update() {
  platform::RaceController* race = platform::RaceController::Instance();
  // Without a race controller there is nothing to watch yet, and the next frame tries again.
  if (!race) return;
  watchTraffic();
  platform::GameObject* car = race->playerCar();
  platform::NetworkView* view = viewOf(car);
  // Compares the car object itself, so each local car is announced once, in the first frame it is
  // seen with a view this client owns.
  if (car && view && view->isMine() && announced_.get() != car) {
    announced_ = car;
    // A new car starts a new race. Left set, the old win state would stop checkLead from declaring
    // a winner and would drop a win by the same view id.
    wonSent_ = false;
    wonView_ = 0;
    NetworkPlayerSpawned(view);
    // Tried once for each announced car; a failed attempt is not repeated on the next frame.
    maybeSpawnBot(*race);
  }
  startBot(*race);
  checkLead(*race);
}

// Called every frame but acts once, at the first frame in which the race has started. Until then
// the bot has neither control nor a running driver. Clients that made no bot leave at the first
// test.
void KX_TandemHandler::startBot(platform::RaceController& race) {
  platform::GameObject* bot = bot_.get();
  if (!bot || botStarted_ || !race.raceStarted()) return;
  botStarted_ = true;
  if (auto* controller = bot->getComponent<platform::VehicleController>()) {
    controller->StartEngine();
    controller->SetCanControl(true);
  }
  if (auto* driver = bot->getComponent<platform::AIDriver>()) driver->setEnabled(true);
}

void KX_TandemHandler::checkLead(platform::RaceController& race) {
  if (wonSent_ || !race.raceStarted() || !race.opponent) return;
  const float lead = race.overtakingDistance();
  // The lead must exceed the limit, not just reach it. With a maxDistance of 300, a lead of 300
  // races on, 301 wins for the local car, and -301 wins for the bot if this client has one. Behind
  // a human opponent nothing is sent, as the other client declares its own win.
  if (lead > race.maxDistance) {
    wonSent_ = true;
    NetworkPlayerWon(viewOf(race.playerCar()));
  } else if (bot_ && lead < -race.maxDistance) {
    // Only the master drives the bot, so only it can tell that the bot won.
    wonSent_ = true;
    NetworkPlayerWon(viewOf(bot_.get()));
  }
}

void KX_TandemHandler::maybeSpawnBot(platform::RaceController& race) {
  platform::NetworkService& n = net();
  const platform::NetRoom* room = n.currentRoom();
  platform::GameObject* car = race.playerCar();
  if (!room || !car || bot_ || !n.isMasterClient() || room->playerCount() != 1 || !platform::netBool(room->customProperties, kBotsKey))
    return;
  const platform::Transform& at = car->transform();
  // The bot's car is the player's own model (networked car templates go by
  // the car's name), one lane over.
  const std::string model = n.hasTemplate(car->name()) ? car->name() : std::string();
  platform::GameObject* bot = model.empty() ? nullptr : n.instantiate(model, at.position() + at.right() * kBotLane, at.rotation());
  // An unknown template leaves the model name empty and skips the creation, so that case and a
  // failed creation end in the same error.
  if (!bot) {
    world().log().error("KX_TandemHandler: no bot car could be made from '" + model + "'");
    return;
  }
  bot->setName("Bot");
  bot_ = bot;
  // Held still through the countdown; startBot hands control back.
  if (auto* controller = bot->getComponent<platform::VehicleController>()) controller->SetCanControl(false);
  // The player's keys drive the player's car only.
  if (auto* input = bot->getComponent<platform::PlayerCarInput>()) input->setEnabled(false);
  auto* driver = bot->getComponent<platform::AIDriver>();
  // The model is a player's car and may come without an AI driver, so one is added if needed. It
  // stays disabled until the race starts.
  if (!driver) driver = &bot->addComponent<platform::AIDriver>();
  driver->setEnabled(false);
  platform::NetworkView* view = viewOf(bot);
  // Called directly, not sent: the master is alone in the room and is the one who needs the bot as
  // opponent. This also starts the countdown.
  if (view) NetworkPlayerSpawnedRPC(view->viewID);
}

// Sending -----------------------------------------------------------------------------------

void KX_TandemHandler::send(const char* call, platform::RpcTarget target, int viewID, bool reliable) {
  auto* own = gameObject().getComponent<platform::NetworkView>();
  if (!own) {
    world().log().error(std::string("KX_TandemHandler: no NetworkView to send ") + call + " through");
    return;
  }
  net().rpc(*own, call, target, static_cast<int32_t>(viewID), reliable);
}

// Buffered, so a client that joins later still receives it. The sender is left out, since its own
// car is not its opponent.
void KX_TandemHandler::NetworkPlayerSpawned(platform::NetworkView* spawnedPlayer) {
  if (spawnedPlayer) send("NetworkPlayerSpawnedRPC", platform::RpcTarget::OthersBuffered, spawnedPlayer->viewID);
}

void KX_TandemHandler::NetworkPlayerWon(platform::NetworkView* wonPlayer) {
  if (!wonPlayer) return;
  const int id = wonPlayer->viewID;
  send("NetworkPlayerWonRPC", platform::RpcTarget::AllBuffered, id);
  // On a lossy link one send may take seconds of resends (and wait behind
  // the resends of what went before), long enough for a timeout to come
  // first: a few unreliable copies, a moment apart, make the result arrive
  // early. Receivers take the first win of a race only.
  platform::Ref<KX_TandemHandler> self = this;
  for (int i = 1; i <= kWinRepeats; ++i)
    Invoke(kWinRepeatSeconds * i, [self, id] {
      if (KX_TandemHandler* relay = self.get(); relay && relay->net().inRoom())
        relay->send("NetworkPlayerWonRPC", platform::RpcTarget::All, id, false);
    });
}

void KX_TandemHandler::decideOnOwnEnd(platform::PlayerVehicle* car) {
  platform::RaceController* race = platform::RaceController::Instance();
  if (!race || car != race->localPlayer() || wonSent_ || wonView_ != 0 || !net().inRoom() || !race->opponent) return;
  // The race ended here first (a wreck, the clock): the car ahead then
  // wins; within kEvenLead (what the other car's copy may lag) it is even,
  // and the one still driving wins.
  wonSent_ = true;
  NetworkPlayerWon(race->overtakingDistance() > kEvenLead ? viewOf(race->playerCar()) : carView(race->opponent.get()));
}

// A traffic car without a network view has no id to send and is not mirrored.
void KX_TandemHandler::EnableTrafficvehicle(platform::GameObject* vehicle) {
  if (platform::NetworkView* view = viewOf(vehicle)) send("EnableTrafficvehicleRPC", platform::RpcTarget::OthersBuffered, view->viewID);
}

void KX_TandemHandler::DisableTrafficvehicle(platform::GameObject* vehicle) {
  if (platform::NetworkView* view = viewOf(vehicle)) send("DisableTrafficvehicleRPC", platform::RpcTarget::OthersBuffered, view->viewID);
}

void KX_TandemHandler::watchTraffic() {
  if (pool_) return;
  auto* pool = world().findObjectOfType<platform::TrafficPool>(true);
  if (!pool) return;
  pool_ = pool;
  platform::Ref<KX_TandemHandler> self = this;
  poolListener_ = pool->carToggled.add([self](platform::GameObject* car, bool on) {
    KX_TandemHandler* relay = self.get();
    // Only the master's traffic is mirrored: the others' calls would be refused.
    if (!relay || relay->mirroring_ || !relay->net().isMasterClient()) return;
    if (on)
      relay->EnableTrafficvehicle(car);
    else
      relay->DisableTrafficvehicle(car);
  });
}

// Receiving ---------------------------------------------------------------------------------

platform::NetworkView* KX_TandemHandler::viewOrLog(int viewID, const char* call) {
  platform::NetworkView* view = net().findView(viewID);
  if (!view) world().log().warning(std::string("KX_TandemHandler: ") + call + " names view " + std::to_string(viewID) + ", which is not here");
  return view;
}

bool KX_TandemHandler::winDeclaredByRacer(const platform::NetworkView& car, platform::RaceController& race) {
  platform::NetworkService& n = net();
  const platform::RpcInfo& info = n.rpcInfo();
  if (info.viewID == 0) return true;  // called here, not received
  auto sentFor = [&](const platform::NetworkView* v) {
    const platform::NetPlayer* owner = v ? n.ownerOf(*v) : nullptr;
    return owner && owner->actorNumber == info.sender.actorNumber;
  };
  if (sentFor(&car)) return true;  // its own win
  // Or a racer giving the race to the other racer.
  const platform::NetworkView* mine = viewOf(race.playerCar());
  const platform::NetworkView* theirs = carView(race.opponent.get());
  if ((&car == mine && sentFor(theirs)) || (&car == theirs && sentFor(mine))) return true;
  world().log().warning("KX_TandemHandler: NetworkPlayerWonRPC from player " + std::to_string(info.sender.actorNumber) +
                        " names a car that is not theirs; ignored");
  return false;
}

bool KX_TandemHandler::sentByOwner(const platform::NetworkView& view, const char* call) {
  platform::NetworkService& n = net();
  const platform::RpcInfo& info = n.rpcInfo();
  if (info.viewID == 0) return true;  // called here, not received
  const platform::NetPlayer* owner = n.ownerOf(view);
  // Ownership is compared by actor number; a view with no owner is refused as well.
  if (owner && owner->actorNumber == info.sender.actorNumber) return true;
  world().log().warning(std::string("KX_TandemHandler: ") + call + " from player " + std::to_string(info.sender.actorNumber) +
                        " names a car that is not theirs; ignored");
  return false;
}

void KX_TandemHandler::NetworkPlayerSpawnedRPC(int viewID) {
  platform::RaceController* race = platform::RaceController::Instance();
  if (!race) return;
  platform::NetworkView* view = viewOrLog(viewID, "NetworkPlayerSpawnedRPC");
  if (!view || !sentByOwner(*view, "NetworkPlayerSpawnedRPC")) return;
  // Set before the event and the countdown, so listeners already find the opponent in place. If
  // the car has no such component this is null, and checkLead then declares nothing.
  race->opponent = figuresOf(view->gameObject());
  OnNetworkPlayerSpawned.raise(viewID);
  race->StartCountdown();
}

void KX_TandemHandler::NetworkPlayerWonRPC(int viewID) {
  platform::RaceController* race = platform::RaceController::Instance();
  // One result per race: the first win the server relays stands on every
  // client (repeats and any later claim change nothing).
  if (!race || wonView_ != 0) return;
  // A car's own client (the master for its bot) may say that it won, or a
  // racer that the other racer's car did.
  platform::NetworkView* view = viewOrLog(viewID, "NetworkPlayerWonRPC");
  if (!view || !winDeclaredByRacer(*view, *race)) return;
  wonView_ = viewID;
  race->EndRace();
  OnNetworkPlayerWon.raise(viewID);
  world().service<platform::RaceEvents>().networkPlayerWon.raiseGuarded(world().log(), this, "networkPlayerWon", viewID);
}

platform::GameObject* KX_TandemHandler::trafficCarOrLog(int viewID, const char* call) {
  platform::NetworkView* view = viewOrLog(viewID, call);
  if (!view) return nullptr;
  platform::GameObject* car = &view->gameObject();
  watchTraffic();
  if (platform::TrafficPool* pool = pool_.get())
    for (const auto& pooled : pool->cars())
      if (pooled.get() == car) return car;
  world().log().warning(std::string("KX_TandemHandler: ") + call + " names view " + std::to_string(viewID) + " ('" + car->path() +
                        "'), which is not a traffic car; ignored");
  return nullptr;
}

void KX_TandemHandler::mirrorTraffic(int viewID, bool on, const char* call) {
  platform::GameObject* car = trafficCarOrLog(viewID, call);
  if (!car) return;
  mirroring_ = true;
  car->SetActive(on);
  mirroring_ = false;
}

void KX_TandemHandler::EnableTrafficvehicleRPC(int viewID) { mirrorTraffic(viewID, true, "EnableTrafficvehicleRPC"); }

void KX_TandemHandler::DisableTrafficvehicleRPC(int viewID) { mirrorTraffic(viewID, false, "DisableTrafficvehicleRPC"); }

void KX_TandemHandler::OnDisconnected(platform::DisconnectCause cause) {
  if (platform::RaceController* race = platform::RaceController::Instance()) {
    const platform::RaceState state = race->state();
    if (state == platform::RaceState::Countdown || state == platform::RaceState::Running) {
      world().log().warning(std::string("KX_TandemHandler: the connection went mid-race (") + platform::toString(cause) +
                            "); the race ends here");
      world().service<platform::RaceEvents>().connectionLost.raiseGuarded(world().log(), this, "connectionLost");
      race->EndRace();
    } else if (state == platform::RaceState::Waiting && world().scenes().hasScene(race->garageScene)) {
      world().scenes().LoadScene(race->garageScene);
    }
  }
  world().destroy(&gameObject());
}

void KX_TandemHandler::OnLeftRoom() {
  if (!platform::RaceController::Instance()) return;
  world().scenes().LoadScene(0);
  // The relay survives scene loads, so it has to remove itself or it would be carried along into
  // scene 0.
  world().destroy(&gameObject());
}

void KX_TandemHandler::OnPlayerLeftRoom(const platform::NetPlayer&) {
  platform::RaceController* race = platform::RaceController::Instance();
  // Before the start there is no race to win, so a player leaving then changes nothing here.
  if (!race || !race->raceStarted()) return;
  platform::NetworkView* mine = viewOf(race->playerCar());
  NetworkPlayerWon(mine);
  // The relay may be the leaver's object and go with it before the server's
  // echo comes back: the win is taken here at once (the echo, if it comes,
  // is the same win and changes nothing).
  if (mine) NetworkPlayerWonRPC(mine->viewID);
  // Ends the race even when the local car has no view, in which case no win could be recorded
  // above.
  race->EndRace();
}

void KX_TandemHandler::reflect(platform::Reflect<KX_TandemHandler>& r) {
  using platform::RpcFrom;
  // Either player announces and wins with its own car (checked against the
  // car's owner on receipt); the master's race is the one whose traffic counts.
  r.rpc("NetworkPlayerSpawnedRPC", &KX_TandemHandler::NetworkPlayerSpawnedRPC, RpcFrom::Room)
      .rpc("NetworkPlayerWonRPC", &KX_TandemHandler::NetworkPlayerWonRPC, RpcFrom::Room)
      .rpc("EnableTrafficvehicleRPC", &KX_TandemHandler::EnableTrafficvehicleRPC, RpcFrom::Master)
      .rpc("DisableTrafficvehicleRPC", &KX_TandemHandler::DisableTrafficvehicleRPC, RpcFrom::Master);
}

}  // namespace game
