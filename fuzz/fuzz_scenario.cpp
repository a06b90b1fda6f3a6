// Scenario text: the input is a scenario, played by the scenario runner on
// a booted game (in-memory profile) from its first scene, as
// `kxgame --memory-store --scenario` plays one. Runs are capped at a few
// seconds of game time so that a long wait is not taken for a hang.

#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/scenario/scenario_runner.h"

namespace {
// Most mutations break a line: such text is refused before the game starts.
bool wellFormed(fuzz::GameWorld& g, const std::string& text) {
  std::ostringstream out;
  return platform::ScenarioRunner(g.world, out).check(text, "fuzzed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld& g = fuzz::GameWorld::booted();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!wellFormed(g, text)) return 0;
  const fuzz::ResetAfterInput reset{g};
  if (!g.world.scenes().loadNow(game::firstScene(g.world))) std::abort();
  std::ostringstream out;
  platform::ScenarioRunner runner(g.world, out);
  runner.limitFrames(600);
  runner.runText(text, "fuzzed");
  return 0;
}
