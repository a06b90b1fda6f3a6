/*
 * Turns JSON recipes into 16-bit samples. Parsing goes from the file to one recipe per name,
 * through small checked readers that throw on a bad value; parseClipRecipes catches per clip, so
 * one bad entry does not cost the others. Synthesis sums a base tone and its harmonics, scales the
 * sum to the recipe's gain and applies the fades. Playback time and sample count both come from
 * recipeSamples, so they agree.
 */
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

#include "platform/core/log.h"

namespace platform {

namespace {

// Sample counts stay sane whatever a recipe says.
constexpr float kMaxDuration = 600;
// Half the sample rate, the highest tone the samples can represent.
constexpr float kMaxFrequency = kClipSampleRate / 2.0f;

float number(const Json& j, const char* what) {
  if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
  float v = j.get<float>();
  if (!std::isfinite(v)) throw std::runtime_error(std::string(what) + " must be finite");
  return v;
}

float frequency(const Json& j, const char* what) {
  float f = number(j, what);
  if (!(f > 0 && f <= kMaxFrequency)) throw std::runtime_error(std::string(what) + " must be above 0 and at most 22050 Hz");
  return f;
}

float fraction(const Json& j, const char* what) {
  float v = number(j, what);
  if (v < 0 || v > 1) throw std::runtime_error(std::string(what) + " must be between 0 and 1");
  return v;
}

ClipRecipe::Wave wave(const Json& j) {
  if (!j.is_string()) throw std::runtime_error("wave must be a name");
  const std::string w = j.get<std::string>();
  if (w == "sine") return ClipRecipe::Wave::Sine;
  if (w == "square") return ClipRecipe::Wave::Square;
  if (w == "saw") return ClipRecipe::Wave::Saw;
  if (w == "noise") return ClipRecipe::Wave::Noise;
  throw std::runtime_error("unknown wave '" + w + "' (sine, square, saw or noise)");
}

ClipRecipe::Tone tone(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("a harmonic must be {\"frequency\" or \"multiple\", \"gain\"}");
  ClipRecipe::Tone t;
  for (auto& [k, v] : j.items()) {
    if (k == "frequency") t.frequency = frequency(v, "a harmonic's frequency");
    else if (k == "multiple") t.multiple = number(v, "a harmonic's multiple");
    else if (k == "gain") t.gain = fraction(v, "a harmonic's gain");
    else throw std::runtime_error("unknown harmonic key '" + k + "'");
  }
  // Equal tests mean that both or neither were given. A frequency of 554 alone gives true and
  // false, and passes.
  if ((t.frequency > 0) == (t.multiple > 0)) throw std::runtime_error("a harmonic needs a frequency or a multiple above 0");
  return t;
}

// Keys left out keep ClipRecipe's defaults; an unknown key throws, so a misspelt one is reported
// and not ignored.
ClipRecipe recipe(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("a recipe must be an object");
  ClipRecipe r;
  for (auto& [k, v] : j.items()) {
    if (k == "wave") r.wave = wave(v);
    else if (k == "frequency") {
      if (v.is_object()) {
        if (!v.contains("from") || !v.contains("to") || v.size() != 2)
          throw std::runtime_error("a frequency sweep is {\"from\", \"to\"}");
        r.from = frequency(v["from"], "the sweep's from");
        r.to = frequency(v["to"], "the sweep's to");
      } else {
        r.from = r.to = frequency(v, "frequency");
      }
    } else if (k == "harmonics") {
      if (!v.is_array()) throw std::runtime_error("harmonics must be a list");
      for (const Json& h : v) r.harmonics.push_back(tone(h));
    } else if (k == "duration") {
      r.duration = number(v, "duration");
      if (!(r.duration > 0 && r.duration <= kMaxDuration)) throw std::runtime_error("duration must be above 0 and at most 600 s");
    } else if (k == "attack") {
      r.attack = number(v, "attack");
      if (r.attack < 0) throw std::runtime_error("attack cannot be negative");
    } else if (k == "decay") {
      r.decay = number(v, "decay");
      if (r.decay < 0) throw std::runtime_error("decay cannot be negative");
    } else if (k == "gain") {
      r.gain = fraction(v, "gain");
    } else {
      throw std::runtime_error("unknown key '" + k + "'");
    }
  }
  return r;
}

// One period of the wave at phase 0..1, in -1..1.
float shape(ClipRecipe::Wave w, double phase) {
  switch (w) {
    case ClipRecipe::Wave::Sine: return static_cast<float>(std::sin(2 * std::numbers::pi * phase));
    case ClipRecipe::Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case ClipRecipe::Wave::Saw: return static_cast<float>(2 * phase - 1);
    case ClipRecipe::Wave::Noise: break;
  }
  // Noise has no phase; synthesize makes it itself.
  return 0;
}

}  // namespace

std::map<std::string, ClipRecipe> parseClipRecipes(const Json& j, const std::string& file, Log& log) {
  std::map<std::string, ClipRecipe> out;
  if (!j.is_object()) {
    log.error(file + ": expected an object of clip recipes by name; no clips loaded");
    return out;
  }
  for (auto& [name, v] : j.items()) {
    try {
      // The right side runs first, so a recipe that throws leaves no empty entry under its name.
      out[name] = recipe(v);
    } catch (const std::exception& e) {
      log.error(file + ": clip '" + name + "': " + e.what() + "; it plays silence");
    }
  }
  return out;
}

std::map<std::string, ClipRecipe> loadClipRecipes(const std::string& path, Log& log) {
  std::ifstream in(path);
  if (!in) {
    log.error(path + ": cannot read the clip recipes; every clip plays silence");
    return {};
  }
  // With exceptions turned off, bad JSON comes back as a discarded value.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    log.error(path + ": not valid JSON; every clip plays silence");
    return {};
  }
  return parseClipRecipes(j, path, log);
}

namespace {
size_t recipeSamples(const ClipRecipe& r) {
  // A duration of 0.8 s gives 35280 samples. The clamp also bounds recipes built in code, which
  // skip the parser's checks.
  return static_cast<size_t>(std::lround(std::clamp(r.duration, 0.0f, kMaxDuration) * kClipSampleRate));
}
}  // namespace

float recipeSeconds(const ClipRecipe& r) { return static_cast<float>(recipeSamples(r)) / kClipSampleRate; }

std::vector<int16_t> synthesize(const ClipRecipe& r) {
  const size_t n = recipeSamples(r);
  std::vector<int16_t> pcm(n);
  // Returns before total, which is divided by below, could be 0.
  if (n == 0) return pcm;
  struct Voice {
    float scale;  // of the base frequency; 0 for a fixed one
    float fixed;
    float gain;
    double phase = 0;
  };
  // The base tone is the first voice: scale 1, no fixed frequency, full gain.
  std::vector<Voice> voices{{1, 0, 1}};
  for (const auto& h : r.harmonics) voices.push_back({h.frequency > 0 ? 0 : h.multiple, h.frequency, h.gain});
  float sum = 0;
  for (const Voice& v : voices) sum += v.gain;
  // Bounds the mix by the recipe's gain: a base and one harmonic of gain 1 sum to 2, so a gain of
  // 0.5 gives 0.25 here and a peak of at most 2 * 0.25 = 0.5.
  const float norm = sum > 0 ? r.gain / sum : 0;
  uint32_t noise = 0x9e3779b9u;  // the same hiss every time
  const double total = static_cast<double>(n) / kClipSampleRate;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kClipSampleRate;
    // A linear sweep: from 440 to 880 Hz, the halfway point is 660.
    const double base = r.from + (r.to - r.from) * (t / total);
    float s = 0;
    for (Voice& v : voices) {
      if (r.wave == ClipRecipe::Wave::Noise) {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 up to 2; less 1, that is -1 up to 1. The voices
        // share one generator, so each draws its own values.
        s += v.gain * (static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f);
        continue;
      }
      s += v.gain * shape(r.wave, v.phase);
      const double f = v.scale > 0 ? base * v.scale : v.fixed;
      // Phase is accumulated rather than computed from t, so a sweep changes frequency without
      // jumps in the wave. The wrap below keeps it in the 0..1 that shape expects.
      v.phase += f / kClipSampleRate;
      v.phase -= std::floor(v.phase);
    }
    float env = 1;
    if (r.attack > 0 && t < r.attack) env = static_cast<float>(t / r.attack);
    const double left = total - t;
    // Taking the smaller fade covers clips shorter than attack and decay together.
    if (r.decay > 0 && left < r.decay) env = std::min(env, static_cast<float>(left / r.decay));
    // 1.0 maps to 32767 and -1.0 to -32767, so the cast to 16 bits cannot overflow.
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s * norm * env, -1.0f, 1.0f) * 32767));
  }
  return pcm;
}

}  // namespace platform
