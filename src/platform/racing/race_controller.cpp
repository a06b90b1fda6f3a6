/*
 * Runs one race from choosing the mode to returning to the garage. Awake settles mode, seed and
 * rules, Start places the car, and the countdown sequence calls begin(), after which FixedUpdate
 * measures, scores and asks the mode's rules whether to stop. The race's end comes back through
 * the car's raceEnded signal into onRaceEnded, which works out the payout and schedules finish(),
 * and that schedules backToGarage(). state_ gates these steps, so a call that comes too early or
 * twice mostly falls through. A replay takes the same path with its own seed, car and mode, but
 * skips paying and storing.
 */
#include "platform/racing/race_controller.h"

#include <iterator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/ghost_car.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_recorder.h"
#include "platform/racing/race_rules.h"
#include "platform/racing/replay_library.h"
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
  // Written as a negated test so that NaN pays 0 along with zero and negative figures.
  if (!(value > 0)) return 0;
  // The limit is tested first because converting a double beyond the int range is undefined.
  // Inside the range 2.9 pays 2.
  return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(std::floor(value));
}
int truncated(float score) {
  // INT_MAX as a float rounds up to 2147483648, so a float strictly below it in size fits an int.
  // Larger scores clamp by sign, and NaN fails both sign tests and gives 0.
  if (!(std::fabs(score) < static_cast<float>(INT_MAX))) return score > 0 ? INT_MAX : (score < 0 ? INT_MIN : 0);
  return static_cast<int>(score);
}

// Finds a component by its registered type name, which lets SetAutopilot work with types this code
// doesn't include. Components already marked destroyed are passed over, and null means there is no
// live match.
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
  // Reached only by a value outside the enumerators; the switch has no default case.
  return "?";
}

// The race's own state starts from its member defaults in the copy. A new setting has to be added
// to this list, or copies made from the template lose it.
RaceController::RaceController(const RaceController& other)
    : Component(other), mode(other.mode), maxDistance(other.maxDistance), opponent(other.opponent), garageScene(other.garageScene) {}

// Constructor and destructor are defined here because the header only forward-declares
// RaceRecorder, and a unique_ptr needs the full type to delete it.
RaceController::RaceController() = default;
RaceController::~RaceController() = default;

Random& RaceController::randomOf(World& world) {
  RaceController* race = world.instance<RaceController>();
  return race ? race->random_ : world.random();
}

// The replay changes hands during the race: playback_ holds it from Awake until startRecorder
// moves it into the recorder, whose role answers from then on. Both are tested so the answer stays
// true across the handover.
bool RaceController::replaying() const {
  return playback_ != nullptr || (recorder_ && recorder_->role() == RaceRecorder::Role::Playing);
}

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
  // Taken before anything else is chosen, because the seed and mode below, and later the car
  // index, come from the replay when there is one.
  if (std::optional<Replay> replay = w.service<ReplayLibrary>().takePlayback()) playback_ = std::make_unique<Replay>(std::move(*replay));
  // Drawn from the world's source, so a --seed run races the same traffic.
  seed_ = playback_ ? playback_->seed : w.random().next();
  random_.seed(seed_);
  const int chosen = playback_ ? playback_->mode : w.store().GetInt(kRaceModeKey, 0);
  // Only the four modes are a choice; anything else (a newer game's mode, a
  // negative leftover) leaves the scene's own mode in place.
  if (chosen >= 0 && chosen < kRaceModeCount) mode = chosen;
  // This second check is for the scene's own mode, which stays in place when the stored choice is
  // refused. raceMode() casts the number straight to the enum, so it must be in range before the
  // rules are made.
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
  // On failure carReady_ stays false, so a later StartCountdown cannot start a race without a car.
  if (!spawnPlayer()) return;
  carReady_ = true;
  const bool online = w.store().GetInt(kRaceMultiplayerKey, 0) == 1;
  // countdownAsked_ is set when StartCountdown came before the car was there; that early request
  // is honoured now. carReady_ has to be true first, or the call would merely be remembered again.
  if (!online || countdownAsked_) StartCountdown();
}

// Marks the race Failed before loading the garage, so FixedUpdate does nothing in the meantime.
// When no file is known for the scene, the log line names the scene itself.
void RaceController::failContent(const std::string& message) {
  World& w = world();
  const std::string scene = gameObject().scene() ? gameObject().scene()->name() : w.scenes().activeSceneName();
  std::string file = w.scenes().fileOf(scene);
  if (file.empty()) file = "scene '" + scene + "'";
  state_ = RaceState::Failed;
  w.log().error(file + ": object '" + gameObject().path() + "': " + message + "; back to the garage");
  if (w.scenes().hasScene(garageScene)) w.scenes().LoadScene(garageScene);
}

// Checks the content before anything is placed, then wires the car to the race. Each false return
// follows a failContent call, so the caller has nothing left to report.
bool RaceController::spawnPlayer() {
  World& w = world();
  GameObject* spawn = w.findWithTag("SpawnPoint");
  if (!spawn) {
    failContent("no spawn point (an object tagged \"SpawnPoint\")");
    return false;
  }
  const auto& cars = w.service<VehicleCatalogue>().cars;
  const int index = playback_ ? playback_->carIndex : w.store().GetInt(kRaceCarKey, 0);
  // The negative test comes first because a negative index cast to size_t would become a huge
  // number. With 5 cars, 0 to 4 pass and 5 is refused.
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
  // A null here means "race a local car": offline, outside a room, without a networked template,
  // or when the network could not create it.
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
  // The listener holds a Ref instead of a bare this, and tests it before the call, because the
  // signal belongs to the car and may outlast this controller.
  Ref<RaceController> self = this;
  endListener_ = figures->raceEnded.add([self](PlayerVehicle* ended) {
    if (self) self->onRaceEnded(ended);
  });
  for (GameObject* o : w.findAllWithTag("ZPT_Camera"))
    if (auto* camera = o->getComponent<KX_CarCamera>()) camera->playerCar = car;
  // Starting from the spawn position keeps the first measured step from counting the distance
  // between the world origin and the car as movement.
  last_ = car->transform().position();
  startZ_ = last_.z;
  startRecorder(*car, index);
  return true;
}

void RaceController::startRecorder(GameObject& car, int carIndex) {
  World& w = world();
  if (playback_) {
    // Moves the replay out of playback_, so the seed, mode and car index must have been read by
    // now. The recorder exists before playback_ is reset, which keeps replaying() true throughout.
    recorder_ = std::make_unique<RaceRecorder>(w, RaceRecorder::Role::Playing, std::move(*playback_));
    playback_.reset();
    Ref<RaceController> self = this;
    // The recorded end goes through EndRace, so the replay finishes along the same route as a live
    // race, with the reason "ended" if none is set yet.
    recorder_->onRecordedEnd = [self] {
      if (self) self->EndRace();
    };
    say("playing a replay back; it pays nothing and stores no score", false);
  } else {
    if (w.store().GetInt(kRaceMultiplayerKey, 0) == 1) return;  // online races are not recorded
    Replay r;
    r.contentDigest = w.service<ReplayLibrary>().contentDigest(w);
    r.seed = seed_;
    r.carIndex = carIndex;
    r.carName = w.service<VehicleCatalogue>().cars[static_cast<size_t>(carIndex)].playerCar.identity();
    r.mode = mode;
    r.scene = gameObject().scene() ? gameObject().scene()->name() : w.scenes().activeSceneName();
    // What the race reads from the profile: the choices, and every value
    // that names the car (its upgrades, paint, wheels, plate...).
    for (const auto& [key, value] : w.store().values()) {
      const bool choice = key == kRaceModeKey || key == kRaceCarKey || key == kRaceSceneKey || key == kRaceDriveModeKey || key == kRaceLanguageKey;
      // A key belongs to the car if the car's name occurs anywhere in it, not just at the start.
      if (choice || key.find(r.carName) != std::string::npos) r.keys.emplace_back(key, value);
    }
    // Sorting by key gives the recording one fixed order, whatever order the store hands its
    // values out in.
    std::sort(r.keys.begin(), r.keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    recorder_ = std::make_unique<RaceRecorder>(w, RaceRecorder::Role::Recording, std::move(r));
  }
  recorder_->attach(car);
  startGhost();
}

void RaceController::startGhost() {
  World& w = world();
  const bool raced = raceMode() == RaceMode::TimeAttack || raceMode() == RaceMode::OneWay;
  // Rules out replays, modes without a ghost, and a stored 0. The recorder is needed too, since it
  // supplies the mode and scene to look up and later the step the ghost follows.
  if (!recorder_ || replaying() || !raced || w.store().GetInt(kRaceGhostKey, 1) == 0) return;
  const Replay& now = recorder_->replay();
  const Replay* best = w.service<ReplayLibrary>().best(now.mode, now.scene, w.log());
  if (!best) return;
  // The best run's own car, if the catalogue still has it.
  const GameObject* look = nullptr;
  for (const auto& entry : w.service<VehicleCatalogue>().cars)
    if (entry.playerCar.identity() == best->carName) look = entry.playerCar;
  // Falls back to the car of the current race, whose index spawnPlayer has already checked against
  // the catalogue.
  if (!look) look = w.service<VehicleCatalogue>().cars[static_cast<size_t>(now.carIndex)].playerCar;
  ghost_ = GhostCar::create(w, *best, *look);
}

const GhostCar* RaceController::ghost() const { return ghost_.get(); }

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
  // The two clients offset in opposite directions along the spawn point's right axis, 1.75 m each,
  // so the cars stand 3.5 m apart.
  GameObject* car = net.instantiate(carTemplate.name(), at.position() + at.right() * side, at.rotation());
  if (!car) return nullptr;
  // This car did not come through SpawnVehicle, which places the local one, so it is registered
  // with the vehicle manager separately.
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
  // Nothing clears this flag again, so one controller runs at most one countdown.
  counting_ = true;
  state_ = RaceState::Countdown;
  StartSequence(countdown());
}

// Holds are counted, not switched: with two panels up, the countdown stays held until both have
// released. Once the race runs a hold is ignored, and an extra release stops at zero.
void RaceController::HoldCountdown() {
  // A replay plays the recorded race: no panel holds it.
  if (replaying()) return;
  if (state_ == RaceState::Waiting || state_ == RaceState::Countdown) ++holds_;
}

void RaceController::ReleaseCountdown() {
  if (holds_ > 0) --holds_;
}

Sequence RaceController::countdown() {
  // Counted in physics steps: the race starts after the same step however
  // the frames fall, which a replay relies on.
  World& w = world();
  const double step = w.service<RaceRules>().countdown.step;
  // Rounded to whole physics steps: 1 s at 0.02 s a step is 50. The minimum of 1 keeps each number
  // up for a step even if the rule gives zero.
  const long steps = std::max(1L, std::lround(step / w.time().fixedDeltaTime()));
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
    for (long i = 0; i < steps; ++i) co_await NextPhysicsStep{};
    // A hold still standing here keeps next where it is, so the loop goes round and meets it at
    // the top. Without this test a panel opened during "1" would let the loop finish and the race
    // start beneath it. A hold already released within the same number changes nothing.
    if (holds_ == 0) ++next;
  }
  countdownText_ = "GO!";
  begin();
  for (long i = 0; i < steps; ++i) co_await NextPhysicsStep{};
  // Clears the text only if it is still the one set above, leaving anything written in the
  // meantime.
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
  // Position and start line are taken afresh at GO!, so movement during the countdown adds nothing
  // to the distance. Control is handed over last, once the figures, the scoring and the recorder's
  // GO! mark are in place.
  last_ = car->transform().position();
  startZ_ = last_.z;
  furthest_ = 0;
  scoring_.reset();
  figures->BeginRace();
  if (recorder_) recorder_->markGo();
  if (auto* controller = car->getComponent<VehicleController>()) controller->SetCanControl(true);
}

void RaceController::FixedUpdate() {
  GameObject* car = car_.get();
  PlayerVehicle* figures = local_.get();
  if (state_ == RaceState::Waiting || state_ == RaceState::Failed) return;
  if (!car || !figures) {
    // After the race has ended a missing car is no failure: the payout is already worked out, so
    // the state is left alone.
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
  // Signed along +Z, so driving back gives a negative speed. Moving 0.5 m in a 0.02 s step is 25
  // m/s, or 90 km/h. groundSpeed_ takes x and z together and ignores height.
  speed_ = static_cast<float>(moved.z / dt) * kMetresPerSecondToKmh;
  groundSpeed_ = static_cast<float>(std::hypot(moved.x, moved.z) / dt) * kMetresPerSecondToKmh;
  if (state_ != RaceState::Running) return;
  // The maximum means driving back never shortens the distance: from a start at z 10, reaching 110
  // and returning to 60 still counts 100 m, stored as 0.1 km.
  furthest_ = std::max(furthest_, at.z - startZ_);
  figures->distance = furthest_ / 1000;

  ScoringStep s;
  s.seconds = dt;
  s.speed = speed_;
  s.position = at;
  const Road* road = road_.get();
  // Needs a two-way mode and a known road; a negative lane direction then marks oncoming traffic.
  s.inOncomingLane = rules_->twoWay() && road && road->laneDirection(road->laneAt(at.x)) < 0;
  // Scored before the mode's step, because that step may end the race and the payout is worked out
  // from these figures.
  scoring_.step(*figures, rules.scoring, s, TrafficCar::liveCars(w));

  const std::string why = rules_->step(RaceStep{dt, speed_, furthest_});
  if (!why.empty()) {
    // Set before EndRace, since onRaceEnded puts "wrecked" wherever the reason is still empty.
    endReason_ = why;
    figures->EndRace();
  } else if (figures->damage >= rules.damage.wreck) {
    figures->EndRace();  // damage that came some other way than a collision
  }
}

void RaceController::Update() {
  if (replaying()) {
    // Space or P pauses and goes on; 1 and 2 pick the speed.
    const Input& in = world().service<Input>();
    // Going on after a pause returns to normal speed, even if the replay ran at 2 before.
    if (in.getKeyDown(Key::Space) || in.getKeyDown(Key::P)) SetReplaySpeed(replaySpeed() > 0 ? 0.0f : 1.0f);
    if (in.getKeyDown(Key::Alpha1)) SetReplaySpeed(1);
    if (in.getKeyDown(Key::Alpha2)) SetReplaySpeed(2);
  }
  if (GhostCar* g = ghost_.get(); g && recorder_) {
    const double steps = recorder_->step();
    // The ghost gets -1 until GO! and the steps since then afterwards: at recorder step 250 with
    // GO! at 150, that is 100.
    g->follow(steps, state_ == RaceState::Countdown || state_ == RaceState::Waiting ? -1 : steps - recorder_->replay().goStep, furthest_);
  }
  if (state_ != RaceState::Running) return;
  GameObject* car = car_.get();
  PlayerVehicle* other = opponent.get();
  overtaking_ = car && other ? car->transform().position().z - other->transform().position().z : 0;
}

// Asks the car to end its race and leaves the rest to onRaceEnded. A reason already given is kept.
void RaceController::EndRace() {
  if (PlayerVehicle* figures = local_.get()) {
    if (endReason_.empty()) endReason_ = "ended";
    figures->EndRace();
  }
}

void RaceController::onRaceEnded(PlayerVehicle* car) {
  // Drops a signal from another car or for a race already over. The state changes right after
  // this, so a second signal cannot pay twice.
  if (car != local_.get() || (state_ != RaceState::Running && state_ != RaceState::Countdown)) return;
  World& w = world();
  state_ = RaceState::Wrecked;
  StopAllSequences();  // a countdown still running must not start the race again
  countdownText_.clear();
  if (endReason_.empty()) endReason_ = "wrecked";
  const RaceRules& rules = w.service<RaceRules>();
  const MoneyRules& m = rules.money;
  // Each amount is floored by itself before anything is added up: 2.567 km at 100 coins per km
  // would pay 256.
  payout_ = {coins(static_cast<double>(car->distance) * m.perKm), coins(static_cast<double>(car->nearMisses) * m.perNearMiss),
             coins(static_cast<double>(car->highSpeedTotal) * m.perHighSpeedSecond),
             coins(static_cast<double>(car->opposideDirectionTotal) * m.perOppositeSecond)};
  finalScore_ = truncated(car->score);
  char figures[160];
  std::snprintf(figures, sizeof figures, ": %.2f km, %d near misses, %.1f s fast, %.1f s oncoming, score %d; %s %d, %d, %d, %d",
                static_cast<double>(car->distance), car->nearMisses, static_cast<double>(car->highSpeedTotal),
                static_cast<double>(car->opposideDirectionTotal), finalScore_, replaying() ? "earned (not paid: a replay)" : "pays", payout_[0], payout_[1], payout_[2], payout_[3]);
  say(endReason_ + figures, false);
  if (recorder_) recorder_->raceEnded(*car, endReason_, payout_);
  // A replay still raises playerDied with the amounts, so listeners can show the result, but it
  // returns before the economy is touched.
  if (replaying()) {
    endReplay(*car);
    w.service<RaceEvents>().playerDied.raiseGuarded(w.log(), this, "playerDied", car, payout_);
    Invoke(kFinishDelay, [this] { finish(); });
    return;
  }
  RaceEconomy& economy = w.service<RaceEconomy>();
  if (economy.installed())
    for (int amount : payout_) economy.addCurrency(amount);
  else
    say("no economy installed: nothing is paid or stored", true);
  w.service<RaceEvents>().playerDied.raiseGuarded(w.log(), this, "playerDied", car, payout_);
  Invoke(kFinishDelay, [this] { finish(); });
}

// Compares the run with the recorded result and logs both sets of figures when they differ. It
// uses recorder_ directly, which startRecorder has set before a replay can reach its end.
void RaceController::endReplay(PlayerVehicle& car) {
  replayMatched_ = recorder_->matches(car, endReason_, payout_);
  const ReplayResult& was = recorder_->replay().result;
  char line[240];
  if (replayMatched_)
    std::snprintf(line, sizeof line, "the replay played the same as the recorded run (score %d, %.2f km, damage %.0f, %d coins)", finalScore_,
                  static_cast<double>(car.distance), static_cast<double>(car.damage), payout_[0] + payout_[1] + payout_[2] + payout_[3]);
  else
    std::snprintf(line, sizeof line, "the replay went another way than the recorded run: score %d (recorded %d), %.3f km (%.3f), damage %.1f (%.1f)",
                  finalScore_, truncated(was.score), static_cast<double>(car.distance), static_cast<double>(was.distance),
                  static_cast<double>(car.damage), static_cast<double>(was.damage));
  if (replayMatched_)
    say(line, false);
  else
    world().log().warning(std::string("Race: ") + line);
}

void RaceController::finish() {
  World& w = world();
  state_ = RaceState::Finished;
  // Leaves before the recording is kept and the score stored; only the return to the garage is
  // scheduled.
  if (replaying()) {
    Invoke(w.service<RaceRules>().finish.backToGarage, [this] { backToGarage(); });
    return;
  }
  keepRecording();
  RaceEconomy& economy = w.service<RaceEconomy>();
  // The mode's rules choose the index the score is stored under, which need not equal the mode
  // number.
  const int index = rules_ ? rules_->scoreKeyIndex() : mode;
  if (economy.installed()) economy.saveScore(index, finalScore_);
  // Raised even when no economy is installed and nothing has been stored.
  w.service<RaceEvents>().raceFinished.raiseGuarded(w.log(), this, "raceFinished", index, finalScore_);
  Invoke(w.service<RaceRules>().finish.backToGarage, [this] { backToGarage(); });
}

void RaceController::backToGarage() {
  World& w = world();
  NetworkService& net = w.service<NetworkService>();
  // Online this method can run twice. The first call sets leftRoom_, leaves the room and schedules
  // the second, which skips this block and loads the garage.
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
  // Player input and AI driver are switched in opposite directions, so the two do not steer the
  // car at once.
  if (Component* input = componentNamed(*car, registry, "PlayerCarInput")) input->setEnabled(!on);
  Component* ai = componentNamed(*car, registry, "AIDriver");
  if (!ai && on) {
    const TypeInfo* type = registry.find("AIDriver");
    if (!type || !type->create) {
      say("no AIDriver type is registered; the player keeps the car", true);
      // Undoes the switch above; otherwise the car would be left with neither player input nor a
      // driver.
      if (Component* input = componentNamed(*car, registry, "PlayerCarInput")) input->setEnabled(true);
      return;
    }
    ai = &car->attach(type->create(), type->hooks, type);
  }
  if (ai) ai->setEnabled(on);
  autopilot_ = on;
  if (recorder_) recorder_->setAutopilot(on);
}

// Called from both finish() and PlayReplay(), whichever comes first. kept_ is set before the
// length check, so a race that is too long is reported once as well.
void RaceController::keepRecording() {
  const RaceRecorder* r = recorder_.get();
  if (kept_ || !r || r->role() != RaceRecorder::Role::Recording || !r->done()) return;
  kept_ = true;
  World& w = world();
  if (r->tooLong())
    say("the race was longer than a replay holds; it is not kept", true);
  else
    w.service<ReplayLibrary>().keep(r->replay(), w.log());
}

void RaceController::PlayReplay() {
  World& w = world();
  ReplayLibrary& library = w.service<ReplayLibrary>();
  if (w.store().GetInt(kRaceMultiplayerKey, 0) == 1) {
    say("online races are not recorded; nothing to replay", true);
    return;
  }
  const RaceRecorder* r = recorder_.get();
  const bool ended = r && (r->role() == RaceRecorder::Role::Playing || r->done());
  // A replay asked for before finish() has run loads the scene again and would lose this race's
  // recording, so it is stored now.
  keepRecording();
  // This race again once it is over, else the last one kept.
  const Replay* replay = ended ? &r->replay() : library.last();
  if (!replay) {
    say("no race to replay yet", true);
    return;
  }
  // Must come before the load: the new scene's controller takes the request in its Awake.
  library.requestPlayback(*replay);
  // The time scale belongs to the world's clock, so a paused or double-speed replay is set back to
  // normal before the next one starts.
  w.time().setTimeScale(1);
  w.scenes().LoadScene(replay->scene);
}

// The game's speed itself, so a pause from the race menu reads as one.
float RaceController::replaySpeed() const {
  World* w = gameObject().world();
  return w ? w->time().timeScale() : 1.0f;
}

void RaceController::SetReplaySpeed(float speed) {
  if (!replaying()) return;
  // Snaps to the three allowed speeds: -1 gives 0, 0.5 and 1.9 give 1, and 3 gives 2.
  world().time().setTimeScale(speed <= 0 ? 0.0f : (speed >= 2 ? 2.0f : 1.0f));
}

// Takes the listener off the car by the id kept at spawning, in case the car outlives this
// controller.
void RaceController::OnDestroy() {
  // The world's slot reads none from now on by itself.
  if (PlayerVehicle* figures = local_.get()) figures->raceEnded.remove(endListener_);
}

// The four fields match the ones the copy constructor carries over; a new setting belongs in both
// places.
void RaceController::reflect(Reflect<RaceController>& r) {
  r.field("mode", &RaceController::mode)
      .field("maxDistance", &RaceController::maxDistance)
      .field("opponent", &RaceController::opponent)
      .field("garageScene", &RaceController::garageScene)
      .op("StartCountdown", &RaceController::StartCountdown)
      .op("SetAutopilot", &RaceController::SetAutopilot)
      .op("EndRace", &RaceController::EndRace)
      .op("PlayReplay", &RaceController::PlayReplay)
      .op("SetReplaySpeed", &RaceController::SetReplaySpeed);
}

}  // namespace platform
