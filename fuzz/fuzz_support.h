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
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/boot.h"
#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/event_system.h"
#include "platform/net/loopback.h"
#include "platform/net/network_service.h"
#include "platform/store/profile_store.h"
#include "platform/engine/content.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/scenario/scenario_runner.h"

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

  // Every shipped scene built once from its file, kept, and from then on
  // loaded as a copy of the kept objects, references between them pointing
  // into the copy: under the sanitizers copying the garage takes a third of
  // the time of building it. A scene with a part that cannot be copied is
  // built from its file as before.
  void keepBuiltScenes() {
    auto& scenes = world.scenes();
    for (int i = 0; i < static_cast<int>(scenes.sceneCount()); ++i) {
      const std::string name = scenes.nameAt(i);
      const std::string file = scenes.fileOf(name);
      if (file.empty()) continue;
      auto built = std::make_shared<platform::Scene>(&world, name, i);
      platform::buildScene(platform::readJsonFile(file), *built, world, file);
      // One holder for all the roots, so that one copy maps every reference.
      platform::GameObject& holder = built->createObject("");
      while (built->rootCount() > 1) built->root(0).setParent(&holder);
      // A trial copy: a part that cannot be copied says so in the log.
      int errors = 0;
      const int sink = world.log().addSink([&errors](const platform::LogLine& l) { errors += l.level == platform::LogLevel::Error; });
      world.registry().cloneTree(holder, world.log());
      world.log().removeSink(sink);
      if (errors > 0) continue;
      scenes.registerScene(name, [this, built, &holder](platform::Scene& into) {
        platform::GameObject& copy = into.addRoot(world.registry().cloneTree(holder, world.log()));
        while (copy.childCount() > 0) copy.child(0).setParent(nullptr);
        world.destroy(&copy);  // the empty holder goes at the end of the first frame
      });
    }
  }

  // What an input may have left: its scene, objects kept across scene
  // loads, stored values, the time played and the clock's speed, a
  // connection and the rooms it made, and the services' own state (keys
  // held, fingers down, videos shown or switched off, the network switched
  // off, a quit asked, sounds played). Online play goes to a fresh
  // in-process server each time, so no input (a fuzzed `set server
  // HOST:PORT` among them) ever reaches the network, and it plays on the
  // stepped clock.
  void reset() {
    auto& net = world.service<platform::NetworkService>();
    if (net.state() != platform::ClientState::Disconnected) net.disconnect();
    net.useLoopback(std::make_shared<platform::LoopbackServer>());
    platform::Scene& kept = world.persistentScene();
    for (size_t i = 0; i < kept.rootCount(); ++i) world.destroy(&kept.root(i));
    if (!world.scenes().loadNow("FuzzIdle")) std::abort();
    world.runFrames(1);  // the end of the frame takes the destroyed objects away
    world.store().DeleteAll();
    // Game time starts again at 0 (and at the normal speed): a race's
    // figures come out differently after minutes of play before it.
    world.time() = platform::Time{};
    // The services with nothing else to keep are made anew, as the game
    // starts them; the frame's work looks them up each time.
    world.setService(std::make_shared<platform::Input>());
    world.setService(std::make_shared<platform::EventSystem>());
    world.setService<platform::Advertising>(std::make_shared<platform::SimulatedAds>(&world.time()));
    world.setService(std::make_shared<platform::Reachability>());
    world.setService(std::make_shared<platform::Application>());
    world.setService(std::make_shared<platform::Screen>());
    world.setService(std::make_shared<platform::RenderSettings>());
    world.setService(std::make_shared<platform::QualitySettings>());
    // The sound's clip table is read once; the rest is as at start.
    auto& sound = world.service<platform::AudioListener>();
    sound.clearPlayed();
    sound.setPaused(false);
    sound.setVolume(1);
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

// Game time a scenario input may play: ten seconds at 60 frames a second,
// enough to drive off in a race from the garage; the slowest such input
// plays in well under a second under the sanitizers, far inside the time
// libFuzzer takes for a hang.
constexpr long long kScenarioFrames = 600;

// Plays scenario text as `kxgame --memory-store --scenario` plays a file,
// from the first scene, and resets the world after. Text with a broken line
// is refused before the game starts (most mutations break a line). False
// when the text is refused or a check fails, with the reason in `failure`;
// what the runner prints goes to `transcript` if there is one.
inline bool playScenario(GameWorld& g, const std::string& text, std::string* failure = nullptr,
                         long long frames = kScenarioFrames, std::ostream* transcript = nullptr) {
  std::ostringstream discarded;
  platform::ScenarioRunner runner(g.world, transcript ? *transcript : discarded);
  if (!runner.check(text, "fuzzed")) {
    if (failure) *failure = runner.failure();
    return false;
  }
  const ResetAfterInput reset{g};
  if (!g.world.scenes().loadNow(game::firstScene(g.world))) std::abort();
  runner.limitFrames(frames);
  const bool passed = runner.runText(text, "fuzzed");
  if (failure) *failure = runner.failure();
  return passed;
}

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
