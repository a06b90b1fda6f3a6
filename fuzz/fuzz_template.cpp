// Template content: the input is a template file beside the shipped car
// templates. It is loaded through the template library and, when it loads,
// placed twice in a scene (each copy's references must point into that
// copy) and played for a few frames. Loading may only fail with a
// ContentError: any other exception escapes and counts as a finding.

#include <nlohmann/json.hpp>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/engine/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path root = [] {
    fs::path r = fuzz::scratch() / "templates";
    fs::create_directories(r);
    if (!fs::exists(r / "cars")) fs::create_directory_symlink(fs::path(KX_CONTENT_DIR) / "cars", r / "cars");
    return r;
  }();
  fuzz::GameWorld& g = fuzz::GameWorld::booted();
  const fuzz::ResetAfterInput reset{g};
  static const bool rooted = (g.world.templates().setRoot(root.string()), true);
  (void)rooted;
  fuzz::writeScratch("templates/fuzzed.json", data, size);
  try {
    g.world.templates().get("fuzzed");
  } catch (const platform::ContentError&) {
    return 0;
  }
  platform::World& world = g.world;
  static const bool registered = [&world] {
    world.scenes().registerScene("Placed", [&world](platform::Scene& s) {
      platform::buildScene(platform::Json::parse(R"({"objects": [{"name": "A", "template": "@fuzzed"}, {"name": "B", "template": "@fuzzed"}]})"), s,
                           world, "placed.json");
    });
    return true;
  }();
  (void)registered;
  if (world.scenes().loadNow("Placed")) world.runFrames(3);
  return 0;
}
