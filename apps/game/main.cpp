// The game runner: plays the scenes in a window when there is a display,
// headless otherwise (or with --headless), prints the diagnostic log, and
// can play a scenario file of taps, waits and checks.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/boot.h"
#include "platform/app/application.h"
#include "platform/audio/sound_device.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/replay_library.h"
#include "platform/render/gl_renderer.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"
#include "platform/window/frame_loop.h"
#include "platform/window/window.h"

namespace {

const char* kUsage = R"(kxgame: the game, in a window when there is a display (DISPLAY or
WAYLAND_DISPLAY), headless otherwise.

  --headless         never open a window
  --seconds S        play S seconds of game time (default 10 headless; in a
                     window: until it is closed)
  --frames N         play N frames instead
  --fps F            frames per second of the simulated clock (default 60);
                     a scenario in a window is shown at this rate
  --realtime         headless: run on the real clock, sleeping between frames
  --scenario FILE    play a scenario file; exit code 1 on the first failed check
                     (in a window every frame is drawn as it plays)
  --screenshot FILE  in a window: write the last frame as a PNG and exit
                     (after --frames N, default 1)
  --store PATH       profile file (default: the user's data directory)
  --memory-store     keep the profile in memory only
  --content DIR      content folder (default: the one built in)
  --scene NAME       start in this scene (e.g. CityMap) instead of the garage
  --seed N           seed the random source with N to replay a run (default:
                     fresh from the system; the seed used is logged)
  --server HOST[:PORT]  the room server for online play (default 127.0.0.1:5055)
  --replay FILE      play a recorded race again (.kxreplay; the last race and
                     the best runs are kept beside the profile); headless it
                     runs to the race's end and exits 1 if it ended otherwise
                     than recorded. Keys in the window: Space pauses, 1 and 2
                     pick the speed. Uses no profile: nothing is paid or stored
  --quiet            print only warnings and errors
)";

struct Options {
  double seconds = 10;
  long frames = -1;
  double fps = 60;
  bool realtime = false;
  bool headless = false;
  bool lengthGiven = false;
  bool memoryStore = false;
  bool quiet = false;
  std::optional<uint64_t> seed;
  std::string server;
  std::string scenario, store, screenshot, scene, replay, content = KX_CONTENT_DIR;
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
    } else if (a == "--seconds") {
      o.seconds = std::stod(value("--seconds"));
      o.lengthGiven = true;
    } else if (a == "--frames") {
      o.frames = std::stol(value("--frames"));
      o.lengthGiven = true;
    } else if (a == "--headless") o.headless = true;
    else if (a == "--screenshot") o.screenshot = value("--screenshot");
    else if (a == "--fps") o.fps = std::stod(value("--fps"));
    else if (a == "--realtime") o.realtime = true;
    else if (a == "--scenario") o.scenario = value("--scenario");
    else if (a == "--store") o.store = value("--store");
    else if (a == "--memory-store") o.memoryStore = true;
    else if (a == "--content") o.content = value("--content");
    else if (a == "--scene") o.scene = value("--scene");
    else if (a == "--replay") o.replay = value("--replay");
    else if (a == "--seed") {
      std::string v = value("--seed");
      size_t used = 0;
      unsigned long long n = std::stoull(v, &used);
      if (used != v.size() || v[0] == '-') throw std::runtime_error("--seed needs a whole number from 0 up");
      o.seed = n;
    } else if (a == "--server") {
      o.server = value("--server");
      if (!platform::NetworkSettings{}.parseAddress(o.server)) throw std::runtime_error("--server needs HOST or HOST:PORT");
    } else if (a == "--quiet") o.quiet = true;
    else throw std::runtime_error("unknown option " + a);
  }
  if (o.fps <= 0) throw std::runtime_error("--fps must be positive");
  if (!o.screenshot.empty() && !o.scenario.empty()) throw std::runtime_error("--screenshot does not go with --scenario");
  if (!o.replay.empty() && (!o.scenario.empty() || !o.scene.empty())) throw std::runtime_error("--replay does not go with --scenario or --scene");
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

  // The window first: whether it opened decides the clock. A failure is one
  // line and the game goes on headless.
  platform::Window window;
  if (!opt.headless) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string error;
    if ((!x11 || !*x11) && (!wayland || !*wayland))
      std::fprintf(stderr, "kxgame: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n");
    else if (!window.open(platform::WindowSettings{}, &error))
      std::fprintf(stderr, "kxgame: cannot open a window (%s); running headless\n", error.c_str());
  }
  const bool windowed = window.isOpen();
  if (!opt.screenshot.empty() && !windowed) {
    std::fprintf(stderr, "kxgame: --screenshot needs a window\n");
    return 1;
  }

  // In a window the game runs on the real clock; a scenario steps its own.
  platform::RealClock realClock;
  platform::ManualClock manualClock;
  const bool real = opt.scenario.empty() && (opt.realtime || windowed);
  platform::Clock& clock = real ? static_cast<platform::Clock&>(realClock) : manualClock;
  platform::World world(clock);
  // A replay plays on the profile values it carries, in memory: the
  // player's own profile is never opened.
  platform::Replay replay;
  if (!opt.replay.empty()) {
    std::string error;
    if (!platform::readReplayFile(opt.replay, replay, &error)) {
      std::fprintf(stderr, "kxgame: %s\n", error.c_str());
      return 1;
    }
    platform::installStore(world, std::make_shared<platform::MemoryStore>(replay.keys));
  }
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
  if (!opt.memoryStore && opt.replay.empty()) {
    const std::string path = opt.store.empty() ? platform::defaultStorePath() : opt.store;
    platform::installStore(world, platform::openSqliteStore(path, &world.log()));
    // Replays beside the profile's file, never in it: profile.replays/.
    world.service<platform::ReplayLibrary>().setFolder(std::filesystem::path(path).replace_extension(".replays").string());
  }

  if (!game::boot(world, opt.content)) return 1;
  if (!opt.server.empty()) world.service<platform::NetworkService>().settings().parseAddress(opt.server);
  if (windowed) {
    window.attach(world);
    // Sound with the window; without a sound card it stays headless (one warning).
    platform::openSoundDevice(world);
  }
  if (!opt.scene.empty() && !world.scenes().hasScene(opt.scene)) {
    std::fprintf(stderr, "kxgame: no scene named '%s'\n", opt.scene.c_str());
    return 2;
  }
  if (!opt.replay.empty()) {
    std::string warning, error;
    if (!platform::checkReplay(world, replay, &warning, &error)) {
      std::fprintf(stderr, "kxgame: cannot play %s: %s\n", opt.replay.c_str(), error.c_str());
      return 1;
    }
    if (!warning.empty()) world.log().warning("Replay: " + opt.replay + ": " + warning);
    opt.scene = replay.scene;
    world.service<platform::ReplayLibrary>().requestPlayback(replay);
  }
  if (!world.scenes().loadNow(opt.scene.empty() ? game::firstScene(world) : opt.scene)) return 1;

  // The one place the frame is drawn. A renderer that cannot start (shaders
  // refused by the driver) leaves the window showing the sky colour.
  platform::FrameLoop loop(window, world);
  std::unique_ptr<platform::GlRenderer> renderer;
  if (windowed) {
    renderer = std::make_unique<platform::GlRenderer>();
    std::string error;
    if (!renderer->init(&error)) {
      world.log().error("Drawing: " + error + "; the window shows no scene");
      renderer.reset();
    }
  }
  loop.setDraw([&](int width, int height) {
    if (renderer)
      renderer->draw(world, width, height);
    else
      platform::Window::clear(platform::kSkyColour);
  });

  if (!opt.scenario.empty()) {
    if (windowed) loop.presentEachFrame(static_cast<int>(opt.fps + 0.5));
    platform::ScenarioRunner runner(world, std::cout, 1.0 / opt.fps);
    if (windowed)
      runner.setScreenshot([&](const std::string& path, std::string* error) {
        // Drawn again: after a swap the back buffer holds no frame to read.
        if (renderer) renderer->draw(world, window.pixelWidth(), window.pixelHeight());
        return window.saveScreenshot(path, error);
      });
    bool ok = runner.runFile(opt.scenario);
    world.store().flush();
    return ok ? 0 : 1;
  }

  const double dt = 1.0 / opt.fps;
  const long frames = opt.frames >= 0 ? opt.frames : static_cast<long>(opt.seconds * opt.fps + 0.5);
  bool shotFailed = false;
  bool replayDiffered = false;
  if (windowed) {
    // Until closed, or the frames or game seconds asked for; a screenshot
    // without either is of the first frame.
    const bool shot = !opt.screenshot.empty();
    long drawn = 0;
    bool done = false;
    auto last = [&] {
      if (opt.frames >= 0) return drawn >= std::max(opt.frames, 1L);
      if (opt.lengthGiven) return world.time().time() >= opt.seconds;
      return shot;
    };
    loop.setAfterDraw([&] {
      ++drawn;
      if (!last()) return;
      done = true;
      if (!shot) return;
      std::string error;
      if (window.saveScreenshot(opt.screenshot, &error)) {
        world.log().info("Screenshot written to " + opt.screenshot);
      } else {
        shotFailed = true;
        world.log().error("Screenshot: " + error);
      }
    });
    while (!done && loop.step()) {
    }
  } else if (!opt.replay.empty()) {
    // To the race's end, however long it was.
    auto* race = platform::RaceController::Instance();
    while (race && race->state() != platform::RaceState::Finished && race->state() != platform::RaceState::Failed &&
           (!opt.lengthGiven || world.time().time() < opt.seconds)) {
      manualClock.advance(dt);
      world.tick();
      race = platform::RaceController::Instance();
    }
    replayDiffered = !race || !race->replayMatched();
  } else {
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
  }
  std::printf("[info] stopped after %.2f s of game time in scene '%s'; on screen:\n", world.time().time(), world.scenes().activeSceneName().c_str());
  std::fflush(stdout);
  platform::ScenarioRunner::printScreen(world, std::cout);
  world.store().flush();
  return shotFailed || replayDiffered ? 1 : 0;
}
