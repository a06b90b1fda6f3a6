/*
 * Keeps finished races as replays, in memory and, when a folder is set, on disk, and judges
 * whether a replay can be played here. keep() stores the last race and asks best() for the run to
 * beat; best() fills the best_ cache from disk the first time a mode and map are asked for. Replay
 * files pass through readReplayFile and writeReplayFile, whose error text the library logs.
 * checkReplay uses contentDigest to tell whether the content differs from the recording's.
 */
#include "platform/racing/replay_library.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/race_modes.h"
#include "platform/racing/vehicle_catalogue.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr const char* kLastFile = "last.kxreplay";

std::string inFolder(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }
}  // namespace

// Mode 2 on "city_night" gives best-2-citynight.kxreplay. Dropping characters loses part of the
// name, so best() also checks the scene stored inside the file.
std::string ReplayLibrary::bestFileName(int mode, const std::string& scene) {
  // Map names are content's: only letters and digits reach a file name.
  std::string safe;
  for (char c : scene)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) safe.push_back(c);
  return "best-" + std::to_string(mode) + "-" + safe + ".kxreplay";
}

const Replay* ReplayLibrary::best(int mode, const std::string& scene, Log& log) {
  auto key = std::make_pair(mode, scene);
  auto it = best_.find(key);
  if (it == best_.end()) {
    std::optional<Replay> found;
    if (!folder_.empty()) {
      const std::string path = inFolder(folder_, bestFileName(mode, scene));
      std::error_code ec;
      if (fs::exists(path, ec)) {
        Replay r;
        std::string error;
        // A file that decodes can still hold another race; then error stays empty, which picks the
        // message below.
        if (readReplayFile(path, r, &error) && r.mode == mode && r.scene == scene)
          found = std::move(r);
        else
          log.warning("Replay: " + path + " is not used as the best run: " + (error.empty() ? "it is of another race" : error));
      }
    }
    // An empty result is cached too, so a missing or refused file is looked for, and warned about,
    // once per mode and map.
    it = best_.emplace(key, std::move(found)).first;
  }
  return it->second ? &*it->second : nullptr;
}

void ReplayLibrary::keep(const Replay& race, Log& log) {
  last_ = race;
  // best() must run before the new race is stored: it brings in the run saved in an earlier
  // session, which would otherwise be overwritten unseen.
  const Replay* before = best(race.mode, race.scene, log);
  // A tie keeps the older run: 1200 against 1200 changes nothing. A race that did not end never
  // counts.
  const bool better = race.result.ended && (!before || race.result.score > before->result.score);
  if (better) best_[{race.mode, race.scene}] = race;
  if (folder_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::string error;
  if (!writeReplayFile(inFolder(folder_, kLastFile), race, &error)) log.warning("Replay: the last race is not saved: " + error);
  if (better && !writeReplayFile(inFolder(folder_, bestFileName(race.mode, race.scene)), race, &error))
    log.warning("Replay: the best run is not saved: " + error);
}

uint64_t ReplayLibrary::contentDigest(World& world) {
  if (digest_) return *digest_;
  const std::string root = world.templates().root();
  std::vector<fs::path> files;
  std::error_code ec;
  if (!root.empty() && fs::is_directory(root, ec)) {
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Scenarios are tests of the game, not what a race is made of.
      if (it->is_directory() && it->path().filename() == "scenarios") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) files.push_back(it->path());
    }
  }
  // Directory order is unspecified and each hash feeds the next, so without sorting the same files
  // could give different digests.
  std::sort(files.begin(), files.end());
  uint64_t hash = fnv1a("");
  for (const fs::path& f : files) {
    // The path goes in relative to the root and with forward slashes, so where the content is
    // installed does not matter but a renamed file does.
    hash = fnv1a(fs::relative(f, root, ec).generic_string(), hash);
    std::ifstream in(f, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    hash = fnv1a(bytes.str(), hash);
  }
  digest_ = hash;
  return hash;
}

bool readReplayFile(const std::string& path, Replay& out, std::string* error) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    if (error) *error = "cannot read " + path + " (" + ec.message() + ")";
    return false;
  }
  if (size > kReplayMaxBytes) {
    if (error) *error = path + " is larger than any replay (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::string why;
  if (!decodeReplay(bytes.str(), out, &why)) {
    if (error) *error = path + " is refused: " + why;
    return false;
  }
  return true;
}

bool writeReplayFile(const std::string& path, const Replay& replay, std::string* error) {
  const std::string temp = path + ".part";
  {
    // The block closes the stream before the rename, since some systems will not rename an open
    // file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string bytes = encodeReplay(replay);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + temp;
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    if (error) *error = "cannot write " + path + " (" + ec.message() + ")";
    // The message is built first because remove() reuses ec.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool checkReplay(World& world, Replay& replay, std::string* warning, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (replay.mode < 0 || replay.mode >= kRaceModeCount)
    return refuse("it is of race mode " + std::to_string(replay.mode) + ", which this game does not have");
  if (!world.scenes().hasScene(replay.scene)) return refuse("its map '" + replay.scene + "' is not in this game");
  const auto& cars = world.service<VehicleCatalogue>().cars;
  auto named = [&](size_t i) { return cars[i].playerCar.identity() == replay.carName; };
  // The stored index counts only if the car there still has the recorded name. A replay saying 3
  // whose car now stands at 5 gets carIndex 5.
  if (replay.carIndex < 0 || static_cast<size_t>(replay.carIndex) >= cars.size() || !named(static_cast<size_t>(replay.carIndex))) {
    size_t i = 0;
    while (i < cars.size() && !named(i)) ++i;
    if (i == cars.size()) return refuse("its car '" + replay.carName + "' is not in this game's catalogue");
    replay.carIndex = static_cast<int32_t>(i);
  }
  std::string note;
  if (replay.gameVersion != kGameVersion)
    note = "it was recorded by version " + replay.gameVersion + " of the game (this is " + std::string(kGameVersion) + ")";
  else if (replay.contentDigest != world.service<ReplayLibrary>().contentDigest(world))
    note = "it was recorded with other content";
  // A caller's warning is also cleared when nothing differs. The digest is asked for only when the
  // versions are equal, as its first use reads the content files.
  if (warning) *warning = note.empty() ? note : note + "; it may not play the same";
  return true;
}

}  // namespace platform
