// The garage: loading its scene with a 40-car catalogue up to the first
// frame, the steady cost of a garage frame, and paging to the next car.
// Targets: load to the first frame within 3 ms, frame under 0.2 ms, a car
// switch under 20 us even with 4,000 cars.

#include <benchmark/benchmark.h>

#include <memory>

#include "game/boot.h"
#include "grown_catalogue.h"
#include "garage/KX_MainMenuHandler.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"

namespace {

using namespace platform;

// A world booted from the shipped content, its catalogue grown to 40 cars
// (copies of the shipped templates under new names).
struct GarageWorld {
  ManualClock clock;
  World world{clock};

  explicit GarageWorld(size_t carCount = 40) { bench_support::bootWithCars(world, carCount); }
  void frame() {
    clock.advance(1.0 / 90.0);
    world.tick();
  }
};

void BM_GarageLoadToFirstFrame(benchmark::State& state) {
  GarageWorld g;
  for (auto _ : state) {
    state.PauseTiming();
    g.world.scenes().loadNow("Empty");
    state.ResumeTiming();
    g.world.scenes().loadNow("MainMenu");
    g.frame();
  }
  state.counters["cars"] = static_cast<double>(g.world.service<VehicleCatalogue>().cars.size());
}
BENCHMARK(BM_GarageLoadToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_GarageFrame(benchmark::State& state) {
  GarageWorld g;
  g.world.scenes().loadNow("MainMenu");
  for (int i = 0; i < 120; ++i) g.frame();  // past the start-up timers
  for (auto _ : state) g.frame();
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

game::KX_MainMenuHandler& openGarage(GarageWorld& g) {
  g.world.scenes().loadNow("MainMenu");
  for (int i = 0; i < 120; ++i) g.frame();
  auto* garage = game::KX_MainMenuHandler::Instance();
  if (!garage) throw std::runtime_error("no garage");
  return *garage;
}

// Paging to the next car: the garage hides one display car and shows the
// next, and tells the racing framework which car is active. Every car has
// been shown once before (a display car is built when first shown; that
// cost is the next benchmark's).
void BM_GarageCarSwitch(benchmark::State& state) {
  GarageWorld g(static_cast<size_t>(state.range(0)));
  auto& garage = openGarage(g);
  for (int64_t i = 0; i < state.range(0); ++i) garage.PositiveCarIndex();
  for (auto _ : state) garage.PositiveCarIndex();
  state.counters["cars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GarageCarSwitch)->Arg(40)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Paging to a car never shown since the garage opened: its display car is built.
void BM_GarageFirstShowOfACar(benchmark::State& state) {
  GarageWorld g;
  for (auto _ : state) {
    state.PauseTiming();
    g.world.scenes().loadNow("Empty");
    auto& garage = openGarage(g);
    state.ResumeTiming();
    garage.PositiveCarIndex();
  }
}
BENCHMARK(BM_GarageFirstShowOfACar)->Unit(benchmark::kMicrosecond);

}  // namespace
