#include "platform/core/random.h"

namespace platform {

// The conversions are written out rather than left to <random>'s
// distributions so that a seed gives the same draws on every standard library.
int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(engine_() % span));
}

float Random::value() { return static_cast<float>((engine_() >> 40) / double((1ULL << 24) - 1)); }

float Random::range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }

}  // namespace platform
