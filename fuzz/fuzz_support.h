#pragma once
// What the fuzz targets share: a fresh world per input, booted from the
// shipped content as the game runner boots it, and a scratch folder for
// inputs that have to come from a file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "game/boot.h"
#include "platform/engine/world.h"

namespace fuzz {

// Every game type registered, the services, the racing content and the
// shipped scenes; an in-memory profile. Content that fails to boot is not
// the input's fault, so it stops the run.
struct GameWorld {
  platform::ManualClock clock;
  platform::World world{clock};
  GameWorld() {
    if (!game::boot(world, KX_CONTENT_DIR)) std::abort();
  }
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
