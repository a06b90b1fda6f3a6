// The game runner. Headless for now: plays the scenes, prints the
// diagnostic log, and can play a scenario file of taps, waits and checks.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/boot.h"
#include "platform/app/application.h"
#include "platform/engine/world.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"

namespace {

const char* kUsage = R"(kxgame: the game, headless.

  --seconds S        play S seconds of game time (default 10)
  --frames N         play N frames instead
  --fps F            frames per second of the simulated clock (default 60)
  --realtime         run on the real clock, sleeping between frames
  --scenario FILE    play a scenario file; exit code 1 on the first failed check
  --store PATH       profile file (default: the user's data directory)
  --memory-store     keep the profile in memory only
  --content DIR      content folder (default: the one built in)
  --seed N           seed the random source with N to replay a run (default:
                     fresh from the system; the seed used is logged)
  --quiet            print only warnings and errors
)";

struct Options {
  double seconds = 10;
  long frames = -1;
  double fps = 60;
  bool realtime = false;
  bool memoryStore = false;
  bool quiet = false;
  std::optional<uint64_t> seed;
  std::string scenario, store, content = KX_CONTENT_DIR;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (a == "--seconds") o.seconds = std::stod(value("--seconds"));
    else if (a == "--frames") o.frames = std::stol(value("--frames"));
    else if (a == "--fps") o.fps = std::stod(value("--fps"));
    else if (a == "--realtime") o.realtime = true;
    else if (a == "--scenario") o.scenario = value("--scenario");
    else if (a == "--store") o.store = value("--store");
    else if (a == "--memory-store") o.memoryStore = true;
    else if (a == "--content") o.content = value("--content");
    else if (a == "--seed") {
      std::string v = value("--seed");
      size_t used = 0;
      unsigned long long n = std::stoull(v, &used);
      if (used != v.size() || v[0] == '-') throw std::runtime_error("--seed needs a whole number from 0 up");
      o.seed = n;
    } else if (a == "--quiet") o.quiet = true;
    else throw std::runtime_error("unknown option " + a);
  }
  if (o.fps <= 0) throw std::runtime_error("--fps must be positive");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  try {
    parse(argc, argv, opt);
  } catch (const std::exception& e) {
    std::cerr << "kxgame: " << e.what() << "\n" << kUsage;
    return 2;
  }

  platform::RealClock realClock;
  platform::ManualClock manualClock;
  platform::Clock& clock = opt.realtime ? static_cast<platform::Clock&>(realClock) : manualClock;
  platform::World world(clock);
  world.log().setKeepLines(false);
  world.log().addSink([&](const platform::LogLine& line) {
    if (opt.quiet && line.level == platform::LogLevel::Info) return;
    std::printf("[%s] %s\n", platform::toString(line.level), line.text.c_str());
    std::fflush(stdout);
  });
  // Every launch draws differently unless a seed is given; the log says which
  // seed was used, so any run can be replayed with --seed.
  // A scenario replays the same from its first scene on: it starts from seed 1.
  uint64_t seed = opt.seed           ? *opt.seed
                  : !opt.scenario.empty() ? 1
                                          : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  world.random().seed(seed);
  world.log().info("Random seed " + std::to_string(seed));
  if (!opt.memoryStore) platform::installStore(world, platform::openSqliteStore(opt.store.empty() ? platform::defaultStorePath() : opt.store, &world.log()));

  if (!game::boot(world, opt.content)) return 1;
  if (!world.scenes().loadNow(game::firstScene(world))) return 1;

  if (!opt.scenario.empty()) {
    platform::ScenarioRunner runner(world, std::cout, 1.0 / opt.fps);
    bool ok = runner.runFile(opt.scenario);
    world.store().flush();
    return ok ? 0 : 1;
  }

  const double dt = 1.0 / opt.fps;
  const long frames = opt.frames >= 0 ? opt.frames : static_cast<long>(opt.seconds * opt.fps + 0.5);
  auto& app = world.service<platform::Application>();
  for (long f = 0; f < frames && !app.quitRequested(); ++f) {
    if (opt.realtime) {
      auto next = std::chrono::steady_clock::now() + std::chrono::duration<double>(dt);
      world.tick();
      std::this_thread::sleep_until(next);
    } else {
      manualClock.advance(dt);
      world.tick();
    }
  }
  std::printf("[info] stopped after %.2f s of game time in scene '%s'; on screen:\n", world.time().time(), world.scenes().activeSceneName().c_str());
  std::fflush(stdout);
  platform::ScenarioRunner::printScreen(world, std::cout);
  world.store().flush();
  return 0;
}
