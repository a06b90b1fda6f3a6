#include "platform/racing/race_modes.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {
std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

TimeAttackMode::TimeAttackMode(const TimeAttackRules& rules) : rules_(rules), left_(rules.startSeconds) {}

std::string TimeAttackMode::hudLine() const { return "TIME " + oneDecimal(left_ > 0 ? left_ : 0); }

std::string TimeAttackMode::step(const RaceStep& s) {
  // Checkpoints first: reaching one on the last tick still saves the run.
  // Counted, not walked one by one, so a car put far down the road costs nothing.
  if (rules_.checkpointEvery > 0 && s.distance > 0) {
    const double reached = std::floor(static_cast<double>(s.distance) / rules_.checkpointEvery);
    if (reached > checkpoints_ && reached < 1e9) {
      left_ += (reached - checkpoints_) * rules_.checkpointSeconds;
      checkpoints_ = static_cast<int>(reached);
    }
  }
  left_ -= s.seconds;
  // Within a hair of zero is zero: a 60 s clock in 0.02 s steps runs out
  // on its 3000th step, not one later on rounding dust.
  if (left_ <= 1e-4) {
    left_ = 0;
    return "time up";
  }
  return {};
}

std::string BombMode::hudLine() const {
  if (!armed_) return "BOMB: REACH " + std::to_string(static_cast<int>(rules_.armSpeed)) + " KM/H";
  if (slow_ > 0) return "SLOW! " + oneDecimal(std::fmax(rules_.graceSeconds - slow_, 0.0));
  return "BOMB ARMED";
}

std::string BombMode::step(const RaceStep& s) {
  if (!armed_) {
    armed_ = s.speed > rules_.armSpeed;
    return {};
  }
  if (s.speed >= rules_.minSpeed) {
    slow_ = 0;
    return {};
  }
  slow_ += s.seconds;
  return slow_ > rules_.graceSeconds + 1e-4 ? "boom" : std::string();
}

std::unique_ptr<RaceModeRules> makeRaceMode(RaceMode mode, const RaceRules& rules) {
  switch (mode) {
    case RaceMode::TwoWay: return std::make_unique<TwoWayMode>();
    case RaceMode::TimeAttack: return std::make_unique<TimeAttackMode>(rules.timeAttack);
    case RaceMode::Bomb: return std::make_unique<BombMode>(rules.bomb);
    case RaceMode::OneWay: break;
  }
  return std::make_unique<OneWayMode>();
}

const char* toString(RaceMode mode) {
  switch (mode) {
    case RaceMode::OneWay: return "one-way";
    case RaceMode::TwoWay: return "two-way";
    case RaceMode::TimeAttack: return "time attack";
    case RaceMode::Bomb: return "bomb";
  }
  return "?";
}

}  // namespace platform
