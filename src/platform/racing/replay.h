#pragma once
// A race as a file: what drives it, step by step, so that it plays again
// exactly. A race is the same race when it starts from the same seed, car,
// customisation, mode and map and the car gets the same inputs in every
// physics step; that is all a replay keeps, plus a coarse track of the car
// for a ghost and the figures the run ended with, to check the playback by.
//
// The file (little-endian):
//   "KXREPLAY"  magic
//   u16         format version (kReplayFormat)
//   u32         length of the body that follows
//   u64         FNV-1a of the body
//   body        see replay.cpp; every count in it is bounded and checked
//               against the bytes that are left before anything is made
//
// Inputs are stored as runs: a new record only when something changed,
// carrying only the fields that changed. A minute of driving is a few kB.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/store/profile_store.h"

namespace platform {

// The game version written into every replay (the project's, set by the
// build). A replay from another version still plays (with a warning) when it can.
inline constexpr std::string_view kGameVersion = KX_GAME_VERSION;
inline constexpr uint16_t kReplayFormat = 1;

// What reaches the car in one physics step, at the resolution a replay keeps
// (the race rounds the live inputs to it, so the run and its replay drive the
// same car).
struct CarInputs {
  static constexpr float kPedalSteps = 255;
  static constexpr float kSteerSteps = 1024;
  enum Flag : uint8_t { Handbrake = 1, Boost = 2, Horn = 4, Autopilot = 8 };

  uint8_t throttle = 0;  // 0..255 for 0..1
  uint8_t brake = 0;
  int16_t steer = 0;  // -1024..1024 for full left..full right
  uint8_t flags = 0;

  float throttleValue() const { return throttle / kPedalSteps; }
  float brakeValue() const { return brake / kPedalSteps; }
  float steerValue() const { return steer / kSteerSteps; }
  bool has(Flag f) const { return (flags & f) != 0; }
  static CarInputs quantise(float throttle, float brake, float steer, uint8_t flags);
  bool operator==(const CarInputs&) const = default;
};

// The car's driving values that the game may change during a race (the
// drive modes), and the handling preset in force.
struct CarTuning {
  float maxEngineTorque = 0;
  float brakeTorque = 0;
  float steerHelperAngular = 0;
  float steerHelperLinear = 0;
  float maxspeed = 0;
  bool useNOS = false;
  bool useTurbo = false;
  bool overrideBehavior = false;
  int32_t behaviorIndex = 0;
  bool operator==(const CarTuning&) const = default;
};

struct InputRun {
  uint32_t steps = 0;  // how many physics steps these inputs held
  CarInputs inputs;
};

struct TuningChange {
  uint32_t step = 0;  // in force from this step on
  CarTuning tuning;
};

// Where the car was after a step, every kGhostEvery steps (kept to the
// centimetre).
struct GhostSample {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};
inline constexpr uint32_t kGhostEvery = 10;

// The figures a run ended with.
struct ReplayResult {
  bool ended = false;       // the race ended (a replay cut short has no result)
  bool endedInStep = true;  // ended by what happened in the last step (else asked for after it)
  uint32_t endStep = 0;     // steps recorded, the last one included
  std::string endReason;
  float score = 0;
  float distance = 0;
  float damage = 0;
  float highSpeedTotal = 0;
  float oppositeTotal = 0;
  int32_t nearMisses = 0;
  std::array<int32_t, 4> payout{};
  bool operator==(const ReplayResult&) const = default;
};

struct Replay {
  std::string gameVersion{kGameVersion};
  uint64_t contentDigest = 0;
  uint64_t seed = 0;  // the race's own random source
  int32_t carIndex = 0;
  std::string carName;  // the catalogue template's name
  int32_t mode = 0;
  std::string scene;
  // The profile values the race reads (the car's customisation, the choices).
  std::vector<std::pair<std::string, StoredValue>> keys;
  uint32_t goStep = 0;  // the step after which the race started (GO!)
  std::vector<InputRun> inputs;
  std::vector<TuningChange> tuning;
  std::vector<GhostSample> ghost;
  ReplayResult result;

  uint32_t steps() const;
  // The inputs of step `step` (0-based); zero inputs past the end.
  CarInputs inputsAt(uint32_t step) const;
  // Adds one step's inputs, extending the last run when they are the same.
  void addStep(const CarInputs& in);
};

// Limits on what a file may ask for; a file over them is refused.
inline constexpr uint32_t kReplayMaxSteps = 50u * 60 * 60 * 4;  // four hours of 0.02 s steps
inline constexpr uint32_t kReplayMaxKeys = 2048;
inline constexpr uint32_t kReplayMaxText = 4096;
inline constexpr uint32_t kReplayMaxTuning = 100000;
inline constexpr size_t kReplayMaxBytes = 16u << 20;

std::string encodeReplay(const Replay& replay);
// False with the reason (one plain line) for a file that is not a replay
// this game can read; `out` is then left as it was.
bool decodeReplay(std::string_view bytes, Replay& out, std::string* error);

uint64_t fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace platform
