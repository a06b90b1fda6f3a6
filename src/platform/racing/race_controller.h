#pragma once
// The gameplay controller of a race scene (one per scene, reached through
// RaceController::Instance()). It runs one race from the garage's choices:
//
//   Awake    the mode: the stored "SelectedModeIndex" (0 one-way, 1 two-way,
//            2 time attack, 3 bomb; absent is 0). Any other value, above 3
//            or negative, keeps the scene's own `mode`. The scene's traffic
//            pool is told which way the lanes run before anything starts.
//   Start    spawns the stored "SelectedPlayerCarIndex" catalogue car at the
//            object tagged "SpawnPoint", registered as the player vehicle,
//            tagged "Player", engine running, not yet controllable, and hands
//            it to the driving camera. Offline the countdown starts at once;
//            with "Multiplayer" = 1 it waits for StartCountdown (the relay).
//            In a room the car is a networked object (the service's template
//            of the car's name), kOnlineLaneOffset to the left of the spawn
//            point on the master client and to the right on the other.
//   Countdown "3", "2", "1" a step each (race rules), then "GO!": the race
//            starts with GO! (the car becomes controllable) and GO! stays up
//            one more step. While held (HoldCountdown) it shows nothing and
//            starts from "3" again when released.
//   Running  every physics step: the distance along the road (+Z, the
//            furthest reached, in km on the PlayerVehicle), the scoring, the
//            mode's step (the clock, the bomb), the wreck.
//   Wrecked  the race ended (wrecked, "time up", "boom"): the car is stopped,
//            the four amounts are paid in order (distance, near misses, high
//            speed, opposite direction), RaceEvents::playerDied is raised
//            with the car and the amounts.
//   Finished one second after the end: the score, truncated, is stored as
//            the mode's score whether or not it is higher; the garage loads a
//            little later (race rules: finish.backToGarage). In a room the
//            race leaves the room instead (the online relay takes the player
//            to the first scene) and loads the garage itself only if it is
//            still there two seconds on.
//
// Bad content (no spawn point, a car index outside the catalogue, a car
// template without a Rigidbody) is logged naming the scene file and this
// object, writes nothing, and sends the game back to the garage (Failed).
//
// Every offline race is recorded (race_recorder.h) and kept in the
// ReplayLibrary when it ends; a replay handed to the library beforehand is
// played instead (the same car, mode, map and seed, the recorded inputs),
// pays nothing and stores no score. The race's draws (the traffic) come from
// its own random source, seeded from the world's or from the replay.
//
// In time attack and one-way the best run so far on the map drives beside
// the player as a ghost (ghost_car.h), unless "Ghost" is 0.
//
// Speeds are km/h along the road, measured from the car's movement over the
// last physics step, so they mean the same for a driven car and a moved one.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"
#include "platform/racing/race_modes.h"
#include "platform/racing/race_scoring.h"
#include "platform/racing/replay.h"

namespace platform {

class GhostCar;
class PlayerVehicle;
class RaceRecorder;
class Road;
class Transform;

// The stored keys the race reads. They are the game's keys (profile/keys.h);
// the framework cannot include the game, so they are spelled here too.
inline constexpr std::string_view kRaceModeKey = "SelectedModeIndex";
inline constexpr std::string_view kRaceCarKey = "SelectedPlayerCarIndex";
inline constexpr std::string_view kRaceMultiplayerKey = "Multiplayer";
inline constexpr std::string_view kRaceSceneKey = "SelectedScene";
inline constexpr std::string_view kRaceDriveModeKey = "mode";
inline constexpr std::string_view kRaceLanguageKey = "Language";
// 0 turns the ghost of the best run off (time attack and one-way); absent is on.
inline constexpr std::string_view kRaceGhostKey = "Ghost";

// How a race pays coins and stores its score: the game installs the real one
// (profile/race_economy.h) as world.service<RaceEconomy>(). The stand-by one
// is not installed: the race then says so in the log and pays nothing.
class RaceEconomy {
 public:
  virtual ~RaceEconomy() = default;
  virtual bool installed() const { return false; }
  virtual void addCurrency(int) {}
  // The score of the last race of a mode (the framework's mode order).
  virtual void saveScore(int, int) {}
};

// The race's notifications, world.service<RaceEvents>(). Listeners added by
// scene objects remove themselves when they go.
class RaceEvents {
 public:
  // The player's car is stopped for good: its PlayerVehicle and the coins
  // paid for distance, near misses, high speed and opposite direction.
  Signal<PlayerVehicle*, std::array<int, 4>> playerDied;
  // The score was stored: the mode index and the score.
  Signal<int, int> raceFinished;
  // Online: a car has won the race (the view id of its NetworkView), raised
  // by the game's race relay for whoever shows the result.
  Signal<int> networkPlayerWon;
  // Online: this client lost its connection while its race ran; the race
  // ends for it as a wreck does (its car stays, the run pays as offline)
  // and no winner is shown. Raised by the game's race relay.
  Signal<> connectionLost;
};

enum class RaceState { Waiting, Countdown, Running, Wrecked, Finished, Failed };
// "waiting", "countdown", "running", "wrecked", "finished", "failed".
const char* toString(RaceState state);

class RaceController : public Component {
 public:
  RaceController();
  // A copy (from the race template) takes the settings only.
  RaceController(const RaceController& other);
  ~RaceController() override;

  // Settings.
  int mode = 0;                   // the scene's mode (see Awake above)
  float maxDistance = 5000;       // metres: the length of an online race
  Ref<PlayerVehicle> opponent;    // the other client's car, set by the online relay
  std::string garageScene = "MainMenu";

  // The running world's race controller, or null.
  static RaceController* Instance();

  RaceState state() const { return state_; }
  bool raceStarted() const { return state_ == RaceState::Running; }
  RaceMode raceMode() const { return static_cast<RaceMode>(mode); }
  // The mode's rules (the clock, the bomb); null before Awake.
  const RaceModeRules* modeRules() const { return rules_.get(); }
  // The PlayerVehicle of the player's car, once spawned.
  PlayerVehicle* localPlayer() const;
  GameObject* playerCar() const { return car_.get(); }
  // The local car's z minus the opponent's, every frame while the race
  // runs; 0 without an opponent.
  float overtakingDistance() const { return overtaking_; }
  float distanceMetres() const { return furthest_; }
  float speed() const { return speed_; }              // km/h along the road
  float groundSpeed() const { return groundSpeed_; }  // km/h, any direction
  const std::string& countdownText() const { return countdownText_; }
  // Why the race ended: "wrecked", "time up", "boom", "ended"; empty before.
  const std::string& endReason() const { return endReason_; }
  const std::array<int, 4>& payout() const { return payout_; }
  int finalScore() const { return finalScore_; }
  bool autopilot() const { return autopilot_; }
  // The race's own random source (the traffic draws from it).
  Random& random() { return random_; }
  // The running race's random source, or the world's without a race.
  static Random& randomOf(World& world);
  // This race plays a replay back (and pays and stores nothing).
  bool replaying() const;
  // Recording or playing, while the race has a car; null otherwise.
  const RaceRecorder* recorder() const { return recorder_.get(); }
  // Playing back: the run ended with the recorded figures (set at the end).
  bool replayMatched() const { return replayMatched_; }
  // The ghost of the best run driving beside the player, if there is one.
  const GhostCar* ghost() const;
  // Playing back: game speed, 0 paused, 1 or 2.
  float replaySpeed() const;
  void SetReplaySpeed(float speed);

  // The start-of-race countdown; once, and only before the race.
  void StartCountdown();
  // Something the player must answer first is over the road (an offer
  // panel): until every hold is released the countdown stands at nothing,
  // and it counts from "3" again once they are.
  void HoldCountdown();
  void ReleaseCountdown();
  bool countdownHeld() const { return holds_ > 0; }
  // Hands the player's car to the AI driver (the component registered as
  // "AIDriver", added if the car has none) and takes PlayerCarInput off it;
  // false gives the car back.
  void SetAutopilot(bool on);
  // Ends the local player's race now, the way a wreck does.
  void EndRace();
  // Plays the last race kept again: the race scene loads once more and
  // plays it back. Refused (one line) when there is none, and online.
  void PlayReplay();

  static constexpr float kOnlineLaneOffset = 1.75f;  // metres

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  static void reflect(Reflect<RaceController>& r);

 private:
  bool spawnPlayer();
  GameObject* spawnNetworked(const GameObject& carTemplate, const Transform& at);
  void failContent(const std::string& message);
  Sequence countdown();
  void begin();
  void onRaceEnded(PlayerVehicle* car);
  void finish();
  void backToGarage();
  void say(const std::string& line, bool error);
  void startRecorder(GameObject& car, int carIndex);
  void endReplay(PlayerVehicle& car);
  void startGhost();
  // The finished race's recording into the library, once.
  void keepRecording();

  RaceState state_ = RaceState::Waiting;
  std::unique_ptr<RaceModeRules> rules_;
  RaceScoring scoring_;
  Ref<GameObject> car_;
  Ref<PlayerVehicle> local_;
  Ref<Road> road_;
  bool carReady_ = false;
  bool countdownAsked_ = false;
  int holds_ = 0;
  bool counting_ = false;  // the countdown sequence is under way
  bool autopilot_ = false;
  bool leftRoom_ = false;
  std::string countdownText_;
  std::string endReason_;
  Vec3 last_{0, 0, 0};
  float startZ_ = 0;
  float furthest_ = 0;
  float speed_ = 0;
  float groundSpeed_ = 0;
  float overtaking_ = 0;
  std::array<int, 4> payout_{};
  int finalScore_ = 0;
  uint64_t endListener_ = 0;
  Random random_;
  uint64_t seed_ = 0;
  std::unique_ptr<RaceRecorder> recorder_;
  std::unique_ptr<Replay> playback_;  // taken from the library at Awake
  bool replayMatched_ = false;
  bool kept_ = false;
  Ref<GhostCar> ghost_;
};

}  // namespace platform
