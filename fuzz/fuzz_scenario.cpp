// Scenario text: the input is a scenario, played by the scenario runner on
// a booted game (in-memory profile) from its first scene, as
// `kxgame --memory-store --scenario` plays one. Runs are capped in game
// time so that a long wait is not taken for a hang.

#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::playScenario(fuzz::GameWorld::booted(), std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
