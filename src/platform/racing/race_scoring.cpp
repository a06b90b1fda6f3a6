/*
 * Finds near misses by comparing each live car's z offset from the player with the one stored at
 * the previous step, then adds to the timed totals and refreshes the score. The stored offsets
 * carry over from step to step, so a new race needs a reset first.
 */
#include "platform/racing/race_scoring.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/traffic_car.h"

namespace platform {

namespace {
// The index fills the high 32 bits and the generation the low ones, so a reused index with a new
// generation gets its own key.
uint64_t keyOf(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
}  // namespace

void RaceScoring::step(PlayerVehicle& car, const ScoringRules& rules, const ScoringStep& s,
                       const std::vector<Ref<TrafficCar>>& traffic) {
  const bool nearMissFast = s.speed > rules.nearMissMinSpeed;
  next_.clear();
  for (const Ref<TrafficCar>& ref : traffic) {
    TrafficCar* other = ref.get();
    if (!other || other->knockedOut()) continue;
    const Vec3 at = other->transform().position();
    const float dz = at.z - s.position.z;
    const uint64_t key = keyOf(other->handle());
    auto was = std::lower_bound(ahead_.begin(), ahead_.end(), key, [](const auto& e, uint64_t k) { return e.first < k; });
    // Offsets of 1.5 and then -0.5 make a pass; the next step finds -0.5 stored, so the same pass
    // is not counted twice.
    const bool passedNow = was != ahead_.end() && was->first == key && was->second > 0 && dz <= 0;
    if (passedNow && nearMissFast && std::fabs(at.x - s.position.x) < rules.nearMissGap) ++car.nearMisses;
    next_.emplace_back(key, dz);
  }
  // The next step's binary search needs the list in key order.
  std::sort(next_.begin(), next_.end());
  std::swap(ahead_, next_);

  if (s.speed > rules.highSpeed) car.highSpeedTotal += static_cast<float>(s.seconds);
  if (s.inOncomingLane && s.speed > rules.oppositeMinSpeed) car.opposideDirectionTotal += static_cast<float>(s.seconds);
  car.score = score(car, rules);
}

float RaceScoring::score(const PlayerVehicle& car, const ScoringRules& rules) {
  return car.distance * rules.scorePerKm + static_cast<float>(car.nearMisses) * rules.scorePerNearMiss +
         car.highSpeedTotal * rules.scorePerHighSpeedSecond + car.opposideDirectionTotal * rules.scorePerOppositeSecond;
}

}  // namespace platform
