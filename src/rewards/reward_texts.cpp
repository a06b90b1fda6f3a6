/*
 * Formats counts and prices with integer arithmetic alone, and writes a counter's repaired value
 * back in the call that reads it, so the next read with the same range passes unlogged.
 */
#include "rewards/reward_texts.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"

namespace game {

std::string limitLabel(int left, int limit) { return std::to_string(left) + " / " + std::to_string(limit); }

std::string cashAmountText(int amount) { return "+ " + std::to_string(amount / 1000) + ",000"; }

int rentPrice(int carIndex) {
  // Index 0 costs nothing; 15 costs one key and 16 two, since a remainder adds one.
  if (carIndex <= 0) return 0;
  return carIndex / 15 + (carIndex % 15 != 0 ? 1 : 0);
}

int readStoredCount(platform::ProfileStore& store, platform::Log& log, std::string_view key, int fallback, int lo, int hi,
                    std::string_view who) {
  const int stored = store.GetInt(key, fallback);
  // An empty range collapses to lo, since std::clamp needs lo <= hi.
  if (hi < lo) hi = lo;
  if (stored >= lo && stored <= hi) return stored;
  const int fixed = std::clamp(stored, lo, hi);
  store.SetInt(key, fixed);
  log.warning(std::string(who) + ": stored \"" + std::string(key) + "\" was " + std::to_string(stored) + ", outside " +
              std::to_string(lo) + " to " + std::to_string(hi) + "; reset to " + std::to_string(fixed));
  return fixed;
}

}  // namespace game
