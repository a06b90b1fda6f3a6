#include "platform/racing/race_controller.h"

#include <iterator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/road.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/store/profile_store.h"

namespace platform {

namespace {
constexpr float kMetresPerSecondToKmh = 3.6f;
// The score is stored this long after the race ends.
constexpr double kFinishDelay = 1.0;
// Seconds an online race waits after leaving its room before it loads the garage itself.
constexpr double kRoomLeaveGrace = 2.0;

// Whole coins, floored; a figure too large for an int pays the most an int holds.
int coins(double value) {
  if (!(value > 0)) return 0;
  return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(std::floor(value));
}
int truncated(float score) {
  if (!(std::fabs(score) < static_cast<float>(INT_MAX))) return score > 0 ? INT_MAX : (score < 0 ? INT_MIN : 0);
  return static_cast<int>(score);
}

Component* componentNamed(GameObject& object, const TypeRegistry& registry, std::string_view type) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& c = object.componentAt(i);
    if (c.destroyed()) continue;
    const TypeInfo* info = registry.typeOf(c);
    if (info && info->name == type) return &c;
  }
  return nullptr;
}
}  // namespace

const char* toString(RaceState state) {
  switch (state) {
    case RaceState::Waiting: return "waiting";
    case RaceState::Countdown: return "countdown";
    case RaceState::Running: return "running";
    case RaceState::Wrecked: return "wrecked";
    case RaceState::Finished: return "finished";
    case RaceState::Failed: return "failed";
  }
  return "?";
}

RaceController::RaceController(const RaceController& other)
    : Component(other), mode(other.mode), maxDistance(other.maxDistance), opponent(other.opponent), garageScene(other.garageScene) {}

RaceController* RaceController::Instance() {
  World* w = World::current();
  return w ? w->instance<RaceController>() : nullptr;
}

PlayerVehicle* RaceController::localPlayer() const { return local_.get(); }

void RaceController::say(const std::string& line, bool error) {
  if (error)
    world().log().error("Race: " + line);
  else
    world().log().info("Race: " + line);
}

void RaceController::Awake() {
  World& w = world();
  w.setInstance(this);
  const int chosen = w.store().GetInt(kRaceModeKey, 0);
  // Only the four modes are a choice; anything else (a newer game's mode, a
  // negative leftover) leaves the scene's own mode in place.
  if (chosen >= 0 && chosen < kRaceModeCount) mode = chosen;
  if (mode < 0 || mode >= kRaceModeCount) {
    say(gameObject().path() + ": the scene's mode " + std::to_string(mode) + " is none of 0-3; racing one-way", true);
    mode = 0;
  }
  rules_ = makeRaceMode(raceMode(), w.service<RaceRules>());
  // Before any Start: the pool places its first cars in lanes running the right way.
  if (auto* pool = w.findObjectOfType<TrafficPool>()) pool->configure(rules_->twoWay());
}

void RaceController::Start() {
  World& w = world();
  road_ = w.findObjectOfType<Road>();
  if (!spawnPlayer()) return;
  carReady_ = true;
  const bool online = w.store().GetInt(kRaceMultiplayerKey, 0) == 1;
  if (!online || countdownAsked_) StartCountdown();
}

void RaceController::failContent(const std::string& message) {
  World& w = world();
  const std::string scene = gameObject().scene() ? gameObject().scene()->name() : w.scenes().activeSceneName();
  std::string file = w.scenes().fileOf(scene);
  if (file.empty()) file = "scene '" + scene + "'";
  state_ = RaceState::Failed;
  w.log().error(file + ": object '" + gameObject().path() + "': " + message + "; back to the garage");
  if (w.scenes().hasScene(garageScene)) w.scenes().LoadScene(garageScene);
}

bool RaceController::spawnPlayer() {
  World& w = world();
  GameObject* spawn = w.findWithTag("SpawnPoint");
  if (!spawn) {
    failContent("no spawn point (an object tagged \"SpawnPoint\")");
    return false;
  }
  const auto& cars = w.service<VehicleCatalogue>().cars;
  const int index = w.store().GetInt(kRaceCarKey, 0);
  if (index < 0 || static_cast<size_t>(index) >= cars.size()) {
    failContent("the selected car " + std::to_string(index) + " is not in the catalogue (" + std::to_string(cars.size()) + " cars)");
    return false;
  }
  const GameObject* carTemplate = cars[static_cast<size_t>(index)].playerCar;
  if (!carTemplate) {
    failContent("catalogue car " + std::to_string(index) + " has no template");
    return false;
  }
  if (!carTemplate->getComponent<Rigidbody>()) {
    failContent("catalogue car " + std::to_string(index) + " '" + carTemplate->name() +
                "' is a car without a body (no Rigidbody on its root)");
    return false;
  }
  const Transform& at = spawn->transform();
  GameObject* car = spawnNetworked(*carTemplate, at);
  if (!car) car = VehicleSceneManager::Instance()->SpawnVehicle(carTemplate, at.position(), at.rotation(), true, false, true);
  if (!car) {
    failContent("catalogue car " + std::to_string(index) + " could not be placed");
    return false;
  }
  car->setTag("Player");
  auto* figures = car->getComponent<PlayerVehicle>();
  if (!figures) figures = &car->addComponent<PlayerVehicle>();
  car_ = car;
  local_ = figures;
  Ref<RaceController> self = this;
  endListener_ = figures->raceEnded.add([self](PlayerVehicle* ended) {
    if (self) self->onRaceEnded(ended);
  });
  for (GameObject* o : w.findAllWithTag("ZPT_Camera"))
    if (auto* camera = o->getComponent<KX_CarCamera>()) camera->playerCar = car;
  last_ = car->transform().position();
  startZ_ = last_.z;
  return true;
}

GameObject* RaceController::spawnNetworked(const GameObject& carTemplate, const Transform& at) {
  World& w = world();
  if (w.store().GetInt(kRaceMultiplayerKey, 0) != 1) return nullptr;
  NetworkService& net = w.service<NetworkService>();
  if (!net.inRoom()) return nullptr;
  if (!net.hasTemplate(carTemplate.name())) {
    say("no networked template for the car '" + carTemplate.name() + "'; racing it offline", true);
    return nullptr;
  }
  // Two cars, one spawn point: the master takes the lane to the left of it.
  const float side = net.isMasterClient() ? -kOnlineLaneOffset : kOnlineLaneOffset;
  GameObject* car = net.instantiate(carTemplate.name(), at.position() + at.right() * side, at.rotation());
  if (!car) return nullptr;
  if (auto* controller = car->getComponent<VehicleController>())
    VehicleSceneManager::Instance()->RegisterPlayerVehicle(controller, false, true);
  return car;
}

void RaceController::StartCountdown() {
  if (!carReady_) {
    // The relay may be quicker than the scene: count down once the car is there.
    if (state_ == RaceState::Waiting) countdownAsked_ = true;
    return;
  }
  // Once: a countdown held by a panel is back to waiting but still under way.
  if (state_ != RaceState::Waiting || counting_) return;
  counting_ = true;
  state_ = RaceState::Countdown;
  StartSequence(countdown());
}

void RaceController::HoldCountdown() {
  if (state_ == RaceState::Waiting || state_ == RaceState::Countdown) ++holds_;
}

void RaceController::ReleaseCountdown() {
  if (holds_ > 0) --holds_;
}

Sequence RaceController::countdown() {
  const double step = world().service<RaceRules>().countdown.step;
  static constexpr const char* kCount[] = {"3", "2", "1"};
  size_t next = 0;
  while (next < std::size(kCount)) {
    if (holds_ > 0) {
      // Nothing runs under a panel the player has to answer: count again after it.
      countdownText_.clear();
      state_ = RaceState::Waiting;
      while (holds_ > 0) co_await NextFrame{};
      state_ = RaceState::Countdown;
      next = 0;
      continue;
    }
    countdownText_ = kCount[next];
    co_await WaitSeconds{step};
    if (holds_ == 0) ++next;
  }
  countdownText_ = "GO!";
  begin();
  co_await WaitSeconds{step};
  if (countdownText_ == "GO!") countdownText_.clear();
}

void RaceController::begin() {
  GameObject* car = car_.get();
  PlayerVehicle* figures = local_.get();
  if (!car || !figures) {
    say("the player's car is gone before the start", true);
    state_ = RaceState::Failed;
    return;
  }
  state_ = RaceState::Running;
  last_ = car->transform().position();
  startZ_ = last_.z;
  furthest_ = 0;
  scoring_.reset();
  figures->BeginRace();
  if (auto* controller = car->getComponent<VehicleController>()) controller->SetCanControl(true);
}

void RaceController::FixedUpdate() {
  GameObject* car = car_.get();
  PlayerVehicle* figures = local_.get();
  if (state_ == RaceState::Waiting || state_ == RaceState::Failed) return;
  if (!car || !figures) {
    if (state_ == RaceState::Running || state_ == RaceState::Countdown) {
      state_ = RaceState::Failed;
      say("the player's car is gone; the race stops", true);
    }
    return;
  }
  World& w = world();
  const RaceRules& rules = w.service<RaceRules>();
  const double dt = w.time().fixedDeltaTime();
  // Measured before or after the race too, for the speedometer.
  const Vec3 at = car->transform().position();
  const Vec3 moved = at - last_;
  last_ = at;
  speed_ = static_cast<float>(moved.z / dt) * kMetresPerSecondToKmh;
  groundSpeed_ = static_cast<float>(std::hypot(moved.x, moved.z) / dt) * kMetresPerSecondToKmh;
  if (state_ != RaceState::Running) return;
  furthest_ = std::max(furthest_, at.z - startZ_);
  figures->distance = furthest_ / 1000;

  ScoringStep s;
  s.seconds = dt;
  s.speed = speed_;
  s.position = at;
  const Road* road = road_.get();
  s.inOncomingLane = rules_->twoWay() && road && road->laneDirection(road->laneAt(at.x)) < 0;
  scoring_.step(*figures, rules.scoring, s, TrafficCar::liveCars(w));

  const std::string why = rules_->step(RaceStep{dt, speed_, furthest_});
  if (!why.empty()) {
    endReason_ = why;
    figures->EndRace();
  } else if (figures->damage >= rules.damage.wreck) {
    figures->EndRace();  // damage that came some other way than a collision
  }
}

void RaceController::Update() {
  if (state_ != RaceState::Running) return;
  GameObject* car = car_.get();
  PlayerVehicle* other = opponent.get();
  overtaking_ = car && other ? car->transform().position().z - other->transform().position().z : 0;
}

void RaceController::EndRace() {
  if (PlayerVehicle* figures = local_.get()) {
    if (endReason_.empty()) endReason_ = "ended";
    figures->EndRace();
  }
}

void RaceController::onRaceEnded(PlayerVehicle* car) {
  if (car != local_.get() || (state_ != RaceState::Running && state_ != RaceState::Countdown)) return;
  World& w = world();
  state_ = RaceState::Wrecked;
  StopAllSequences();  // a countdown still running must not start the race again
  countdownText_.clear();
  if (endReason_.empty()) endReason_ = "wrecked";
  const RaceRules& rules = w.service<RaceRules>();
  const MoneyRules& m = rules.money;
  payout_ = {coins(static_cast<double>(car->distance) * m.perKm), coins(static_cast<double>(car->nearMisses) * m.perNearMiss),
             coins(static_cast<double>(car->highSpeedTotal) * m.perHighSpeedSecond),
             coins(static_cast<double>(car->opposideDirectionTotal) * m.perOppositeSecond)};
  finalScore_ = truncated(car->score);
  char figures[160];
  std::snprintf(figures, sizeof figures, ": %.2f km, %d near misses, %.1f s fast, %.1f s oncoming, score %d; pays %d, %d, %d, %d",
                static_cast<double>(car->distance), car->nearMisses, static_cast<double>(car->highSpeedTotal),
                static_cast<double>(car->opposideDirectionTotal), finalScore_, payout_[0], payout_[1], payout_[2], payout_[3]);
  say(endReason_ + figures, false);
  RaceEconomy& economy = w.service<RaceEconomy>();
  if (economy.installed())
    for (int amount : payout_) economy.addCurrency(amount);
  else
    say("no economy installed: nothing is paid or stored", true);
  w.service<RaceEvents>().playerDied.raiseGuarded(w.log(), this, "playerDied", car, payout_);
  Invoke(kFinishDelay, [this] { finish(); });
}

void RaceController::finish() {
  World& w = world();
  state_ = RaceState::Finished;
  RaceEconomy& economy = w.service<RaceEconomy>();
  const int index = rules_ ? rules_->scoreKeyIndex() : mode;
  if (economy.installed()) economy.saveScore(index, finalScore_);
  w.service<RaceEvents>().raceFinished.raiseGuarded(w.log(), this, "raceFinished", index, finalScore_);
  Invoke(w.service<RaceRules>().finish.backToGarage, [this] { backToGarage(); });
}

void RaceController::backToGarage() {
  World& w = world();
  NetworkService& net = w.service<NetworkService>();
  if (!leftRoom_ && w.store().GetInt(kRaceMultiplayerKey, 0) == 1 && net.inRoom()) {
    // Online the way back is leaving the room: the relay takes the player
    // home from there. Should nothing do so, the garage loads a moment later.
    leftRoom_ = true;
    net.leaveRoom();
    Invoke(kRoomLeaveGrace, [this] { backToGarage(); });
    return;
  }
  if (w.scenes().hasScene(garageScene))
    w.scenes().LoadScene(garageScene);
  else
    say("no scene '" + garageScene + "' to go back to", true);
}

void RaceController::SetAutopilot(bool on) {
  GameObject* car = car_.get();
  if (!car) {
    say("no player's car to hand to the autopilot", true);
    return;
  }
  const TypeRegistry& registry = world().registry();
  if (Component* input = componentNamed(*car, registry, "PlayerCarInput")) input->setEnabled(!on);
  Component* ai = componentNamed(*car, registry, "AIDriver");
  if (!ai && on) {
    const TypeInfo* type = registry.find("AIDriver");
    if (!type || !type->create) {
      say("no AIDriver type is registered; the player keeps the car", true);
      if (Component* input = componentNamed(*car, registry, "PlayerCarInput")) input->setEnabled(true);
      return;
    }
    ai = &car->attach(type->create(), type->hooks, type);
  }
  if (ai) ai->setEnabled(on);
  autopilot_ = on;
}

void RaceController::OnDestroy() {
  // The world's slot reads none from now on by itself.
  if (PlayerVehicle* figures = local_.get()) figures->raceEnded.remove(endListener_);
}

void RaceController::reflect(Reflect<RaceController>& r) {
  r.field("mode", &RaceController::mode)
      .field("maxDistance", &RaceController::maxDistance)
      .field("opponent", &RaceController::opponent)
      .field("garageScene", &RaceController::garageScene)
      .op("StartCountdown", &RaceController::StartCountdown)
      .op("SetAutopilot", &RaceController::SetAutopilot)
      .op("EndRace", &RaceController::EndRace);
}

}  // namespace platform
