#pragma once
// Counts a race's figures on the car's PlayerVehicle, one physics step at a
// time: near misses, the high-speed and opposite-direction totals, and the
// score made of them and the distance (the race controller keeps the
// distance itself).
//
//   near miss           the player's car goes past a live traffic car (that
//                       car's z, ahead of the player's at the last step, is
//                       now level or behind) with the two cars' middles less
//                       than nearMissGap apart across the road, faster than
//                       nearMissMinSpeed. Once per car per pass: a car that
//                       leaves the traffic and comes back is a new pass; a
//                       knocked-out car counts for nothing.
//   high-speed total    seconds spent faster than highSpeed
//   opposite total      seconds spent in an oncoming lane faster than
//                       oppositeMinSpeed (two-way only: the caller says)
//
// Speeds are km/h along the road (+Z).

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/ref.h"
#include "platform/racing/race_rules.h"

namespace platform {

class PlayerVehicle;
class TrafficCar;

struct ScoringStep {
  double seconds = 0;
  float speed = 0;             // km/h along the road
  Vec3 position{0, 0, 0};      // the player's car
  bool inOncomingLane = false;
};

class RaceScoring {
 public:
  // Adds the step's figures to `car` and updates its score.
  void step(PlayerVehicle& car, const ScoringRules& rules, const ScoringStep& s, const std::vector<Ref<TrafficCar>>& traffic);
  // Forgets the traffic seen so far (a new race).
  void reset() { ahead_.clear(); }

  static float score(const PlayerVehicle& car, const ScoringRules& rules);

 private:
  // Each live traffic car's z minus the player's at the last step, by handle,
  // sorted by handle. Two lists so a step allocates nothing once warm.
  std::vector<std::pair<uint64_t, float>> ahead_, next_;
};

}  // namespace platform
