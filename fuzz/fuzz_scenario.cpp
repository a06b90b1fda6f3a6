// Scenario text: the input is a scenario, played by the scenario runner on
// a booted game (in-memory profile) from its first scene, as
// `kxgame --memory-store --scenario` plays one. Runs are capped at a few
// seconds of game time so that a long wait is not taken for a hang.

#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/scenario/scenario_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld& g = fuzz::GameWorld::booted();
  const fuzz::ResetAfterInput reset{g};
  if (!g.world.scenes().loadNow(game::firstScene(g.world))) std::abort();
  std::ostringstream out;
  platform::ScenarioRunner runner(g.world, out);
  runner.limitFrames(600);
  runner.runText(std::string(reinterpret_cast<const char*>(data), size), "fuzzed");
  return 0;
}
