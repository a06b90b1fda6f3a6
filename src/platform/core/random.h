#pragma once
// The game's one source of random numbers. Seedable, so tests can pin draws.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed'cafe'f00dULL) : engine_(seed) {}
  void seed(uint64_t s) { engine_.seed(s); }
  // Integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float value();
  // 64 random bits (a seed for another source).
  uint64_t next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
