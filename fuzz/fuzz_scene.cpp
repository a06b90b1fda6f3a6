// Scene content: the input is a scene file. It is read and built by the
// scene manager in a booted world, and, when it loads, played for a few
// frames before the world is destroyed. A broken file must be refused with
// an error in the log; nothing may crash, leak or hit undefined behaviour.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld g;
  g.world.scenes().registerScene("Fuzzed", fuzz::writeScratch("scene.json", data, size));
  if (g.world.scenes().loadNow("Fuzzed")) g.world.runFrames(3);
  return 0;
}
