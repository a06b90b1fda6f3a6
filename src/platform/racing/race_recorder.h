#pragma once
// Records a race, or plays one back, at the race's physics steps.
//
// The inputs the car drives with are the same for every step of a frame
// (whatever steers the car writes them in the frame, between the steps), so
// the recorder takes them once a frame, before its steps, and rounds them to
// what a replay keeps; the steps of the frame then drive with exactly what
// is recorded. Playing back, the recorded inputs and drive-mode values are
// put on the car before every step instead, whatever the keys or the game
// did in the frame, so the run does not depend on the frame rate.
//
// Kept by the race controller; its hooks go with it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/ref.h"
#include "platform/racing/replay.h"

namespace platform {

class GameObject;
class PlayerVehicle;
class VehicleController;
class World;

class RaceRecorder {
 public:
  enum class Role { Recording, Playing };

  RaceRecorder(World& world, Role role, Replay replay);
  ~RaceRecorder();
  RaceRecorder(const RaceRecorder&) = delete;
  RaceRecorder& operator=(const RaceRecorder&) = delete;

  Role role() const { return role_; }
  const Replay& replay() const { return replay_; }
  uint32_t step() const { return step_; }
  bool done() const { return done_; }
  // Recording: the race ran longer than a replay can hold; it is not kept.
  bool tooLong() const { return tooLong_; }

  // The car is on the road: from now on its steps are recorded or played.
  void attach(GameObject& car);
  // GO!: the race starts after the current step.
  void markGo() { replay_.goStep = step_; }
  // The race is over (recording: the figures it ended with).
  void raceEnded(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout);
  // Playing: the race ended the same way as the recorded one.
  bool matches(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout) const;
  // The ended race's figures as a replay keeps them.
  static ReplayResult resultOf(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout);

  // Before the steps of a frame (and once when attached), and after each
  // step: what the hooks call.
  void beforeSteps();
  void afterStep();
  // Playing: called after the step where the recorded race ended, should
  // the race not have ended by itself (the end was asked for, or the run
  // went another way).
  std::function<void()> onRecordedEnd;
  // Recording: the autopilot drives from now on (kept with the inputs).
  void setAutopilot(bool on) { autopilot_ = on; }

  static CarTuning tuningOf(World& world, const VehicleController& car);
  static void applyTuning(World& world, VehicleController& car, const CarTuning& tuning);

 private:
  void capture(VehicleController& car);
  void play(VehicleController& car);

  World& world_;
  Role role_;
  Replay replay_;
  Ref<GameObject> car_;
  Ref<VehicleController> controller_;
  CarInputs current_;
  uint32_t step_ = 0;  // steps recorded or played
  bool ending_ = false;
  bool autopilot_ = false;
  bool tooLong_ = false;
  // Playing: where step_ is in the input runs and the drive-mode changes.
  size_t run_ = 0;
  uint32_t runStart_ = 0;
  size_t tuning_ = 0;
  bool done_ = false;
  int startHook_ = -1;
  int physicsHook_ = -1;
};

}  // namespace platform
