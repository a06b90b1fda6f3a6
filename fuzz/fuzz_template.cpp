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
  fuzz::writeScratch("templates/fuzzed.json", data, size);

  fuzz::GameWorld g;
  g.world.templates().setRoot(root.string());
  try {
    g.world.templates().get("fuzzed");
  } catch (const platform::ContentError&) {
    return 0;
  }
  platform::World& world = g.world;
  world.scenes().registerScene("Placed", [&world](platform::Scene& s) {
    platform::buildScene(platform::Json::parse(R"({"objects": [{"name": "A", "template": "@fuzzed"}, {"name": "B", "template": "@fuzzed"}]})"), s,
                         world, "placed.json");
  });
  if (world.scenes().loadNow("Placed")) world.runFrames(3);
  return 0;
}
