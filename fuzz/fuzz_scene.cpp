// Scene content: the input is a scene file. It is read and built by the
// scene manager in a booted world, and, when it loads, played for a few
// frames before the scene is replaced. A broken file must be refused with
// an error in the log; nothing may crash, leak or hit undefined behaviour.

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/engine/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld& g = fuzz::GameWorld::booted();
  const fuzz::ResetAfterInput reset{g};
  // Read from the file each time: the scene manager keeps a file it has read once.
  static const std::string file = fuzz::scratch() / "scene.json";
  static const bool registered = [&g] {
    g.world.scenes().registerScene("Fuzzed", [&g](platform::Scene& s) { platform::buildScene(platform::readJsonFile(file), s, g.world, file); });
    return true;
  }();
  (void)registered;
  fuzz::writeScratch("scene.json", data, size);
  if (g.world.scenes().loadNow("Fuzzed")) g.world.runFrames(3);
  return 0;
}
