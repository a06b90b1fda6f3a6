// Scenario text: the input is a scenario, played by the scenario runner on
// a booted game (in-memory profile) from its first scene, as
// `kxgame --memory-store --scenario` plays one. Runs are capped in game
// time so that a long wait is not taken for a hang. The shipped scenes are
// built once and copied for each load (most inputs start with one).

#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::GameWorld& g = [] {
    fuzz::GameWorld& booted = fuzz::GameWorld::booted();
    booted.keepBuiltScenes();
    return std::ref(booted);
  }();
  fuzz::playScenario(g, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
