// Replays, headless, on the HighwayMap with its 40 traffic cars.
//
// - Recording: the recorder's work for a frame of one physics step (the
//   inputs taken and rounded, the step kept, a track point every tenth),
//   against the race frame it is part of. Target: under 1 % of the frame.
// - Playing back: a minute of a race driven by the AI driver, played back
//   headless from the file's bytes to the race's end. Target: at least 20
//   times faster than the race took to drive.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "game/boot.h"
#include "platform/engine/world.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_recorder.h"
#include "platform/racing/replay_library.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"

namespace {

using namespace platform;

struct ReplayGame {
  ManualClock clock;
  World world{clock};
  explicit ReplayGame(std::vector<std::pair<std::string, StoredValue>> profile = {}) {
    world.log().setKeepLines(false);
    installStore(world, std::make_shared<MemoryStore>(std::move(profile)));
    // Past the first race's video offer, which holds the start until answered.
    if (!world.store().HasKey("AdCnt")) world.store().SetInt("AdCnt", 1);
    if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
  }
  void frame() {
    clock.advance(Time::kFixedDeltaTime);
    world.tick();
  }
  RaceController& race() {
    RaceController* r = RaceController::Instance();
    if (!r) throw std::runtime_error("no race");
    return *r;
  }
  // The race's car handed to the AI driver once it runs.
  void driveByAi() {
    for (int i = 0; race().state() != RaceState::Running; ++i) {
      if (i > 50 * 60) throw std::runtime_error("the race did not start within a minute");
      frame();
    }
    race().SetAutopilot(true);
    race().playerCar()->getComponent<AIDriver>()->wantedSpeed = 110;
  }
};

// The HighwayMap one-way, the AI driving for `seconds`, then ended.
Replay recordRace(double seconds) {
  ReplayGame g({{"SelectedPlayerCarIndex", 3}});
  g.world.random().seed(2024);
  if (!g.world.scenes().loadNow("HighwayMap")) throw std::runtime_error("HighwayMap failed to load");
  g.driveByAi();
  for (int i = 0; i < static_cast<int>(seconds * 50); ++i) g.frame();
  if (g.race().state() == RaceState::Running) g.race().EndRace();
  while (g.race().state() != RaceState::Finished) g.frame();
  const Replay* last = g.world.service<ReplayLibrary>().last();
  if (!last) throw std::runtime_error("the race was not kept");
  return *last;
}

void BM_ReplayRecordingShareOfARaceFrame(benchmark::State& state) {
  ReplayGame g({{"SelectedPlayerCarIndex", 3}});
  g.world.random().seed(2024);
  g.world.scenes().loadNow("HighwayMap");
  g.driveByAi();
  for (int i = 0; i < 10 * 50; ++i) g.frame();  // up to speed, traffic all round
  const int frames = 1000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) g.frame();
  const double frameNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
  // The same work on a recorder of its own, so the race's is left as it is.
  RaceRecorder recorder(g.world, RaceRecorder::Role::Recording, Replay{});
  recorder.attach(*g.race().playerCar());
  const auto from = std::chrono::steady_clock::now();
  for (auto _ : state) {
    recorder.beforeSteps();
    recorder.afterStep();
  }
  const double recordNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - from).count() / static_cast<double>(state.iterations());
  state.counters["race_frame_us"] = frameNs / 1000;
  state.counters["share_of_frame_pct"] = 100 * recordNs / frameNs;
  state.counters["bytes_per_minute"] = static_cast<double>(encodeReplay(recorder.replay()).size()) / (recorder.step() * Time::kFixedDeltaTime / 60);
}
BENCHMARK(BM_ReplayRecordingShareOfARaceFrame)->Iterations(50000)->Unit(benchmark::kNanosecond);

void BM_ReplayHeadless(benchmark::State& state) {
  const std::string bytes = encodeReplay(recordRace(60));
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Replay replay;
    if (!decodeReplay(bytes, replay, nullptr)) state.SkipWithError("the replay did not read back");
    ReplayGame g(replay.keys);
    g.world.service<ReplayLibrary>().requestPlayback(replay);
    g.world.scenes().loadNow(replay.scene);
    const double from = g.world.time().time();
    while (g.race().state() != RaceState::Finished) g.frame();
    if (!g.race().replayMatched()) state.SkipWithError("the replay went another way");
    gameSeconds += g.world.time().time() - from;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_ReplayHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
