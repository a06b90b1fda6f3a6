/*
 * A recorder is attached to one car and then works through two world hooks: beforeSteps at the
 * start of a frame and afterStep after every physics step. When recording, beforeSteps captures
 * the inputs and afterStep adds them to the replay; when playing, beforeSteps writes stored inputs
 * to the car and afterStep calls it again for the next step. Both roles share step_, the count of
 * finished steps, which places every input, tuning change and ending on one timeline. raceEnded
 * sets ending_ or done_, and once done_ is set both hooks do nothing.
 */
#include "platform/racing/race_recorder.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/behavior_presets.h"
#include "platform/racing/car_sounds.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_controller.h"

namespace platform {

RaceRecorder::RaceRecorder(World& world, Role role, Replay replay) : world_(world), role_(role), replay_(std::move(replay)) {
  // Recording starts from empty tracks and an empty result, while whatever else the passed replay
  // carries is kept.
  if (role_ == Role::Recording) {
    replay_.inputs.clear();
    replay_.tuning.clear();
    replay_.ghost.clear();
    replay_.result = {};
  }
}

RaceRecorder::~RaceRecorder() {
  // The hooks capture this, so they must be gone before the recorder is; -1 means attach was never
  // called.
  if (startHook_ >= 0) world_.removePhaseHook(startHook_);
  if (physicsHook_ >= 0) world_.removePhaseHook(physicsHook_);
}

// Call it once per recorder: a second call would overwrite the hook ids, and the destructor could
// then no longer remove the first pair.
void RaceRecorder::attach(GameObject& car) {
  car_ = &car;
  controller_ = car.getComponent<VehicleController>();
  startHook_ = world_.addPhaseHook(Phase::Start, [this] { beforeSteps(); });
  physicsHook_ = world_.addPhaseHook(Phase::Physics, [this] { afterStep(); });
  // The hooks first run next frame; this frame's steps are covered here.
  beforeSteps();
}

CarTuning RaceRecorder::tuningOf(World& world, const VehicleController& car) {
  const RacingSettings& settings = world.service<RacingSettings>();
  CarTuning t;
  t.maxEngineTorque = car.maxEngineTorque;
  t.brakeTorque = car.brakeTorque;
  t.steerHelperAngular = car.steerHelperAngularVelStrength;
  t.steerHelperLinear = car.steerHelperLinearVelStrength;
  t.maxspeed = car.maxspeed;
  t.useNOS = car.useNOS;
  t.useTurbo = car.useTurbo;
  t.overrideBehavior = settings.overrideBehavior;
  t.behaviorIndex = settings.behaviorSelectedIndex;
  return t;
}

void RaceRecorder::applyTuning(World& world, VehicleController& car, const CarTuning& t) {
  car.maxEngineTorque = t.maxEngineTorque;
  car.brakeTorque = t.brakeTorque;
  car.steerHelperAngularVelStrength = t.steerHelperAngular;
  car.steerHelperLinearVelStrength = t.steerHelperLinear;
  car.maxspeed = t.maxspeed;
  car.useNOS = t.useNOS;
  car.useTurbo = t.useTurbo;
  const RacingSettings& settings = world.service<RacingSettings>();
  // The behavior index counts only while the override is on, so two states with the override off
  // are equal whatever their indexes. Returning here avoids selecting the preset again on each
  // step.
  if (settings.overrideBehavior == t.overrideBehavior && (!t.overrideBehavior || settings.behaviorSelectedIndex == t.behaviorIndex)) return;
  if (t.overrideBehavior)
    selectBehaviorPreset(world, t.behaviorIndex);
  else
    clearBehaviorOverride(world);
}

void RaceRecorder::beforeSteps() {
  if (done_) return;
  VehicleController* car = controller_.get();
  if (!car) return;
  if (role_ == Role::Recording)
    capture(*car);
  else
    play(*car);
}

void RaceRecorder::capture(VehicleController& car) {
  uint8_t flags = 0;
  if (car.handbrakeInput) flags |= CarInputs::Handbrake;
  if (car.boostInput) flags |= CarInputs::Boost;
  if (const auto* sounds = car.gameObject().getComponent<CarSounds>(); sounds && sounds->horn) flags |= CarInputs::Horn;
  if (autopilot_) flags |= CarInputs::Autopilot;
  // Quantising loses precision, so the rounded values are written back to the car below; otherwise
  // the recorded race would drive on finer inputs than its replay.
  current_ = CarInputs::quantise(car.throttleInput, car.brakeInput, car.steerInput, flags);
  // The steps drive with what is kept, so the replay drives the same.
  car.throttleInput = current_.throttleValue();
  car.brakeInput = current_.brakeValue();
  car.steerInput = current_.steerValue();
  const CarTuning tuning = tuningOf(world_, car);
  // Tuning is stored only when it changes. Captures can repeat at one step, for example in attach
  // and again at the next frame's start if no step ran between, and then the later values replace
  // the entry.
  if (replay_.tuning.empty() || !(replay_.tuning.back().tuning == tuning)) {
    if (!replay_.tuning.empty() && replay_.tuning.back().step == step_)
      replay_.tuning.back().tuning = tuning;
    else
      replay_.tuning.push_back(TuningChange{step_, tuning});
  }
}

// Inputs are stored as runs of equal steps. With runs of 3 and 5 steps, steps 0 to 2 use the
// first; at step 3, 3 >= 0 + 3 moves runStart_ to 3 and run_ to 1, which lasts through step 7. The
// cursors never move back, so step_ must not either.
void RaceRecorder::play(VehicleController& car) {
  // Steps only go forward: the runs are walked once, not searched each step.
  const auto& runs = replay_.inputs;
  while (run_ < runs.size() && step_ >= runStart_ + runs[run_].steps) runStart_ += runs[run_++].steps;
  // Past the last run the car gets default inputs.
  const CarInputs in = run_ < runs.size() ? runs[run_].inputs : CarInputs{};
  car.throttleInput = in.throttleValue();
  car.brakeInput = in.brakeValue();
  car.steerInput = in.steerValue();
  car.handbrakeInput = in.has(CarInputs::Handbrake);
  car.boostInput = in.has(CarInputs::Boost);
  if (auto* sounds = car.gameObject().getComponent<CarSounds>()) sounds->horn = in.has(CarInputs::Horn);
  const auto& changes = replay_.tuning;
  while (tuning_ + 1 < changes.size() && changes[tuning_ + 1].step <= step_) ++tuning_;
  // The step check matters for the first entry, which the loop above never tests: it must not
  // apply before its own step.
  if (tuning_ < changes.size() && changes[tuning_].step <= step_) applyTuning(world_, car, changes[tuning_].tuning);
}

void RaceRecorder::afterStep() {
  if (done_) return;
  if (role_ == Role::Recording) {
    replay_.addStep(current_);
    // Tested before step_ is incremented, so the first step always leaves a ghost sample and then
    // every kGhostEvery-th one after it.
    if (step_ % kGhostEvery == 0)
      if (GameObject* car = car_.get()) replay_.ghost.push_back(GhostSample{car->transform().position(), car->transform().rotation()});
    ++step_;
    // ending_ was set during this step, which has just been added, so recording stops with it
    // included.
    if (ending_) done_ = true;
    if (step_ >= kReplayMaxSteps) {
      done_ = true;
      tooLong_ = true;
    }
    return;
  }
  ++step_;
  if (ending_) {
    done_ = true;
    return;
  }
  // A recorded result says where the race ended; without one, playback ends when the stored inputs
  // run out.
  const uint32_t last = replay_.result.ended ? replay_.result.endStep : replay_.steps();
  if (step_ >= last && onRecordedEnd) {
    onRecordedEnd();
    // The callback may end the race through raceEnded, and then no further inputs are put on the
    // car.
    if (done_) return;
  }
  // Inputs for the next step of this frame, if it has one.
  beforeSteps();
}

// Leaves endedInStep and endStep at their defaults; raceEnded and matches fill them in.
ReplayResult RaceRecorder::resultOf(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout) {
  ReplayResult r;
  r.ended = true;
  r.endReason = reason;
  r.score = figures.score;
  r.distance = figures.distance;
  r.damage = figures.damage;
  r.highSpeedTotal = figures.highSpeedTotal;
  r.oppositeTotal = figures.opposideDirectionTotal;
  r.nearMisses = figures.nearMisses;
  for (size_t i = 0; i < payout.size(); ++i) r.payout[i] = payout[i];
  return r;
}

void RaceRecorder::raceEnded(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout) {
  // Ended by what happened in a step: that step still counts (its hook
  // comes after). Asked for between steps: nothing more is recorded.
  const bool inStep = world_.time().inFixedStep();
  ending_ = true;
  if (!inStep) done_ = true;
  if (role_ != Role::Recording) return;
  replay_.result = resultOf(figures, reason, payout);
  replay_.result.endedInStep = inStep;
  // step_ does not yet count a step in progress. Ending inside the 100th step, step_ is 99 and
  // endStep becomes 100; ending just after it, step_ is already 100 and is stored as is.
  replay_.result.endStep = step_ + (inStep ? 1 : 0);
}

// The two timing fields are copied from the recording, so only the reason, figures and payout
// decide the match, not the step at which the race ended.
bool RaceRecorder::matches(const PlayerVehicle& figures, const std::string& reason, const std::array<int, 4>& payout) const {
  ReplayResult now = resultOf(figures, reason, payout);
  now.endedInStep = replay_.result.endedInStep;
  now.endStep = replay_.result.endStep;
  return now == replay_.result;
}

}  // namespace platform
