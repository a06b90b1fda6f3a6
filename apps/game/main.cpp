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
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/boot.h"
#include "menus/language_choice.h"
#include "platform/app/application.h"
#include "platform/audio/sound_device.h"
#include "platform/core/command_line.h"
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

struct Options {
  double seconds = 10;
  long frames = -1;
  double fps = 60;
  bool realtime = false;
  bool headless = false;
  bool lengthGiven = false;
  bool memoryStore = false;
  bool quiet = false;
  bool scenarioHelp = false;
  std::optional<uint64_t> seed;
  std::optional<int> language;
  std::string server;
  std::string scenario, store, screenshot, scene, replay, content, pictures;
};

// The content beside the binary when installed (bin/../share/kx-racing/content),
// else the source tree's the build was made from.
std::string defaultContent() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto installed = exe.parent_path().parent_path() / KX_INSTALLED_CONTENT;
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return KX_CONTENT_DIR;
}

// Where the pictures of a scenario's `screenshot` steps go unless --pictures says.
std::string defaultPictures() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = cache && *cache ? cache : home && *home ? std::filesystem::path(home) / ".cache" : "/tmp";
  return (base / "kx-racing" / "pictures").string();
}

// One row per option; a new option is one line here.
platform::CommandLine commandLine(Options& o, uint64_t& seed) {
  platform::CommandLine cli("kxgame", KX_VERSION,
                            "the game, in a window when there is a display (DISPLAY or\n"
                            "WAYLAND_DISPLAY), headless otherwise.");
  cli.flag("--headless", "never open a window", o.headless);
  cli.number("--seconds", "S",
             "play S seconds of game time (default 10 headless; in a\nwindow: until it is closed)", o.seconds, 0, 1e6);
  cli.whole("--frames", "N", "play N frames instead", o.frames, 0L, 1000000000L);
  cli.number("--fps", "F", "frames per second of the simulated clock (default 60);\na scenario in a window is shown at this rate",
             o.fps, 1, 1000);
  cli.flag("--realtime", "headless: run on the real clock, sleeping between frames", o.realtime);
  cli.file("--scenario", "FILE",
           "play a scenario file; exit code 1 on the first failed check\n(in a window every frame is drawn as it plays)",
           o.scenario);
  cli.flag("--scenario-help", "list the steps and checks a scenario file is made of", o.scenarioHelp);
  cli.text("--pictures", "DIR",
           "where a scenario's `screenshot NAME` steps write (default:\n" + defaultPictures() + ")", o.pictures);
  cli.text("--screenshot", "FILE", "in a window: write the last frame as a PNG and exit\n(after --frames N, default 1)",
           o.screenshot);
  cli.text("--store", "PATH", "profile file (default: " + platform::defaultStorePath() + ")", o.store);
  cli.flag("--memory-store", "keep the profile in memory only", o.memoryStore);
  cli.folder("--content", "DIR", "content folder (default: " + defaultContent() + ")", o.content);
  cli.text("--scene", "NAME", "start in this scene (e.g. CityMap) instead of the garage", o.scene);
  cli.whole("--seed", "N",
            "seed the random source with N to replay a run (default:\nfresh from the system; the seed used is logged)", seed,
            uint64_t{0}, std::numeric_limits<uint64_t>::max());
  cli.option("--server", "HOST[:PORT]", "the room server for online play (default 127.0.0.1:5055)",
             [&o](const std::string& word) {
               if (!platform::NetworkSettings{}.parseAddress(word)) return std::string("HOST or HOST:PORT (port 1 to 65535)");
               o.server = word;
               return std::string();
             });
  cli.file("--replay", "FILE",
           "play a recorded race again (.kxreplay; the last race and\nthe best runs are kept beside the profile); headless it\n"
           "runs to the race's end and exits 1 if it ended otherwise\nthan recorded. Keys in the window: Space pauses, 1 and 2\n"
           "pick the speed. Uses no profile: nothing is paid or stored",
           o.replay);
  cli.option("--language", "CODE",
             "show the game in this language: ru, en, pt, es or id (default:\nthe one chosen before, else the system's, else ru)",
             [&o](const std::string& word) {
               o.language = game::languageOfCode(word);
               return o.language ? std::string() : std::string("ru, en, pt, es or id");
             });
  cli.flag("--quiet", "print only warnings and errors", o.quiet);
  return cli;
}

// Nothing when the game is to run, else the exit code: 0 after --help or
// --version, 2 for a bad command line.
std::optional<int> parse(int argc, char** argv, Options& o) {
  uint64_t seed = 0;
  platform::CommandLine cli = commandLine(o, seed);
  switch (cli.parse(argc, argv, std::cout, std::cerr)) {
    case platform::CommandLine::Parsed::Help:
    case platform::CommandLine::Parsed::Version: return 0;
    case platform::CommandLine::Parsed::Error: return 2;
    case platform::CommandLine::Parsed::Run: break;
  }
  if (cli.given("--seed")) o.seed = seed;
  o.lengthGiven = cli.given("--seconds") || cli.given("--frames");
  if (o.content.empty()) o.content = defaultContent();
  if (o.pictures.empty()) o.pictures = defaultPictures();
  if (!o.screenshot.empty() && !o.scenario.empty()) {
    std::cerr << "kxgame: --screenshot does not go with --scenario (a scenario takes its own with `screenshot NAME`)\n";
    return 2;
  }
  if (!o.replay.empty() && (!o.scenario.empty() || !o.scene.empty())) {
    std::cerr << "kxgame: --replay does not go with --scenario or --scene\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (std::optional<int> code = parse(argc, argv, opt)) return *code;
  if (opt.scenarioHelp) {
    std::cout << platform::ScenarioRunner::stepsHelp();
    return 0;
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
  // A scenario plays the same on every machine: it starts in Russian unless told.
  game::chooseStartLanguage(world, opt.language, opt.scenario.empty());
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
    runner.setPictureFolder(opt.pictures);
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
