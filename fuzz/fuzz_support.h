#pragma once
// What the fuzz targets share: one world per process, booted from the
// shipped content as the game runner boots it and brought back to an empty
// scene and a fresh profile after each input (booting per input would cost
// most of the run), and a scratch folder for inputs that have to come from
// a file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "game/boot.h"
#include "platform/net/loopback.h"
#include "platform/net/network_service.h"
#include "platform/store/profile_store.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace fuzz {

// Every game type registered, the services, the racing content and the
// shipped scenes; an in-memory profile. Content that fails to boot is not
// the input's fault, so it stops the run.
struct GameWorld {
  platform::ManualClock clock;
  platform::World world{clock};
  GameWorld() {
    world.log().setKeepLines(false);
    if (!game::boot(world, KX_CONTENT_DIR)) std::abort();
    world.scenes().registerScene("FuzzIdle", [](platform::Scene&) {});
  }

  // The world booted once for this process.
  static GameWorld& booted() {
    static GameWorld* g = [] {
      auto* booting = new GameWorld;  // never destroyed: the process ends with it
      booting->reset();
      return booting;
    }();
    return *g;
  }

  // What an input may have left: its scene, objects kept across scene
  // loads, stored values, a changed clock speed, a connection and the rooms
  // it made. Online play goes to a fresh in-process server each time, so no
  // input (a fuzzed `set server HOST:PORT` among them) ever reaches the
  // network, and it plays on the stepped clock.
  void reset() {
    auto& net = world.service<platform::NetworkService>();
    if (net.state() != platform::ClientState::Disconnected) net.disconnect();
    net.useLoopback(std::make_shared<platform::LoopbackServer>());
    platform::Scene& kept = world.persistentScene();
    for (size_t i = 0; i < kept.rootCount(); ++i) world.destroy(&kept.root(i));
    if (!world.scenes().loadNow("FuzzIdle")) std::abort();
    world.runFrames(1);  // the end of the frame takes the destroyed objects away
    world.store().DeleteAll();
    world.time().setTimeScale(1);
    world.templates().forget("fuzzed");  // the template target's input
  }
};

// Resets the world when the input is done, before the input returns: what
// the input built is freed within it, so libFuzzer sees as many frees as
// allocations and has no leak to look for (a search of the whole heap each
// time was most of an input's cost).
struct ResetAfterInput {
  GameWorld& g;
  ~ResetAfterInput() { g.reset(); }
};

// This process's own folder under the system temp folder, removed when the
// process exits normally (a crashing input is kept by libFuzzer itself).
inline const std::filesystem::path& scratch() {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("kx_fuzz_" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
  const auto path = scratch() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
  return path.string();
}

}  // namespace fuzz
