#pragma once
// Measures on rendered sound: the power at one frequency, loudness, silence.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace testing_support {

// Goertzel: the power of `samples` at `frequency`, normalised by length.
inline double powerAt(const std::vector<float>& samples, double frequency, double sampleRate = 44100) {
  const double w = 2 * std::numbers::pi * frequency / sampleRate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float x : samples) {
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(samples.size());
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}

inline double rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float x : samples) sum += static_cast<double>(x) * x;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline float peak(const std::vector<float>& samples) {
  float m = 0;
  for (float x : samples) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace testing_support
