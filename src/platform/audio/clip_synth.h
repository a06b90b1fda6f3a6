#pragma once
// Clips as content: every sound the game plays is made from a short recipe
// in content/sounds/clips.json, synthesised into PCM when first loaded. No
// sound files ship with the game.
//
//   {"horn": {"wave": "square", "frequency": 440, "harmonics": [{"frequency": 554, "gain": 1}],
//             "duration": 0.8, "attack": 0.01, "decay": 0.1, "gain": 0.5}, ...}
//
// wave: sine | square | saw | noise. frequency: Hz, or a sweep
// {"from": Hz, "to": Hz}. harmonics: more tones of the same wave mixed in,
// each a frequency (or "multiple" of the base) and a gain. attack/decay:
// seconds of fade in and out. gain: 0..1 for the whole clip.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/reflection.h"

namespace platform {

class Log;

constexpr int kClipSampleRate = 44100;

struct ClipRecipe {
  enum class Wave { Sine, Square, Saw, Noise };
  struct Tone {
    float frequency = 0;  // Hz; 0: `multiple` times the base
    float multiple = 0;
    float gain = 1;
  };
  Wave wave = Wave::Sine;
  float from = 440;  // Hz at the start ...
  float to = 440;    // ... and at the end (the same for a steady tone)
  std::vector<Tone> harmonics;
  float duration = 1;  // seconds
  float attack = 0.005f;
  float decay = 0.005f;
  float gain = 0.8f;
};

// Reads the recipes of one file. A broken recipe is left out with one log
// line naming the file and the clip; the others load.
std::map<std::string, ClipRecipe> parseClipRecipes(const Json& j, const std::string& file, Log& log);
// Reads the file; an unreadable or malformed file logs and gives no recipes.
std::map<std::string, ClipRecipe> loadClipRecipes(const std::string& path, Log& log);

// Mono 16-bit samples at kClipSampleRate.
std::vector<int16_t> synthesize(const ClipRecipe& recipe);
// How long the synthesised clip plays.
float recipeSeconds(const ClipRecipe& recipe);

}  // namespace platform
