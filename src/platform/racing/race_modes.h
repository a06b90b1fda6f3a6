#pragma once
// The four race modes as thin variations of one race. The race controller
// asks its mode a few questions (does traffic come the other way, which
// stored score is it, what extra line the HUD shows) and hands it every
// physics step, where a mode may end the race.
//
//   0 one-way      all traffic drives with the player
//   1 two-way      the left half of the road comes the other way
//   2 time attack  one-way against a clock; each checkpoint (every N metres
//                  of road) adds seconds; the race ends when it runs out
//   3 bomb         one-way; the bomb arms the first time the car is faster
//                  than the arm speed (so the standing start is safe), and
//                  from then on it goes off when the car stays slower than
//                  the minimum speed for longer than the grace time
//
// Speeds are km/h along the road (+Z), distances metres from the start.

#include <memory>
#include <string>

#include "platform/racing/race_rules.h"

namespace platform {

enum class RaceMode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };
inline constexpr int kRaceModeCount = 4;

// What one physics step of the race looks like to a mode.
struct RaceStep {
  double seconds = 0;  // the step's game time
  float speed = 0;     // km/h along the road; negative backing up
  float distance = 0;  // metres of road covered since the start
};

class RaceModeRules {
 public:
  virtual ~RaceModeRules() = default;

  virtual RaceMode mode() const = 0;
  // Traffic comes the other way in the left lanes.
  virtual bool twoWay() const = 0;
  // Index of the mode's stored score (the framework's mode order).
  int scoreKeyIndex() const { return static_cast<int>(mode()); }
  // The mode's own HUD line (the clock, the bomb); empty for none.
  virtual std::string hudLine() const { return {}; }
  // One physics step while the race runs. Returns why the race ends now
  // ("time up", "boom"), or empty to go on.
  virtual std::string step(const RaceStep&) { return {}; }
};

class OneWayMode : public RaceModeRules {
 public:
  RaceMode mode() const override { return RaceMode::OneWay; }
  bool twoWay() const override { return false; }
};

class TwoWayMode : public RaceModeRules {
 public:
  RaceMode mode() const override { return RaceMode::TwoWay; }
  bool twoWay() const override { return true; }
};

class TimeAttackMode : public RaceModeRules {
 public:
  explicit TimeAttackMode(const TimeAttackRules& rules);
  RaceMode mode() const override { return RaceMode::TimeAttack; }
  bool twoWay() const override { return false; }
  std::string hudLine() const override;  // "TIME 42.3"
  std::string step(const RaceStep& s) override;

  float secondsLeft() const { return static_cast<float>(left_); }
  int checkpointsPassed() const { return checkpoints_; }

 private:
  TimeAttackRules rules_;
  double left_;  // double: thousands of 0.02 s steps must add up exactly enough
  int checkpoints_ = 0;
};

class BombMode : public RaceModeRules {
 public:
  explicit BombMode(const BombRules& rules) : rules_(rules) {}
  RaceMode mode() const override { return RaceMode::Bomb; }
  bool twoWay() const override { return false; }
  std::string hudLine() const override;  // "BOMB: REACH 60 KM/H", "BOMB ARMED", "SLOW! 1.2"
  std::string step(const RaceStep& s) override;

  bool armed() const { return armed_; }
  float slowFor() const { return static_cast<float>(slow_); }

 private:
  BombRules rules_;
  bool armed_ = false;
  double slow_ = 0;  // seconds spent below the minimum speed since the last fast step
};

// The rules of a mode; modes outside 0..3 are the caller's to refuse.
std::unique_ptr<RaceModeRules> makeRaceMode(RaceMode mode, const RaceRules& rules);
const char* toString(RaceMode mode);

}  // namespace platform
