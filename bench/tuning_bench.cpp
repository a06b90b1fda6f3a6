// The garage with 40 fully customised cars: every car has all upgrade
// levels at 5, nitro, a colour, a wheel, a spoiler, a plate format, number
// and flag stored, and every display car's modification set-up runs as the
// garage creates it. Target on a two-core machine: load to the first frame
// (the stored wheels are fitted one physics step later, counted too) under
// 50 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/boot.h"
#include "grown_catalogue.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"
#include "profile/stored_forms.h"

namespace {

using namespace platform;

struct CustomisedGarage {
  ManualClock clock;
  World world{clock};

  explicit CustomisedGarage(size_t carCount = 40) {
    bench_support::bootWithCars(world, carCount);
    auto& cars = world.service<VehicleCatalogue>().cars;
    ProfileStore& store = world.store();
    for (const VehicleEntry& e : cars) {
      const std::string& car = e.playerCar->name();
      for (const std::string& key : {game::engineLevelKey(car), game::brakeLevelKey(car), game::handlingLevelKey(car),
                                     game::speedLevelKey(car)})
        store.SetInt(key, 5);
      store.SetInt(game::nosKey(car), 1);
      game::writeColor(store, game::bodyColorKey(car), {0.8f, 0.1f, 0.1f, 1});
      store.SetInt(game::wheelKey(car), 1);
      store.SetInt(game::spoilerKey(car), 1);
      store.SetInt(game::plateTypeKey(car), 4);
      store.SetString(game::plateNumKey(car), "77LL555");
      store.SetInt(game::flagTypeKey(car), 2);
    }
    store.commitFrame();
  }
  void frame() {
    clock.advance(1.0 / 60.0);
    world.tick();
  }
};

void BM_CustomisedGarageLoad(benchmark::State& state) {
  CustomisedGarage g;
  for (auto _ : state) {
    state.PauseTiming();
    g.world.scenes().loadNow("Empty");
    state.ResumeTiming();
    g.world.scenes().loadNow("MainMenu");
    g.frame();  // a 60 Hz frame holds the physics step the stored wheels wait for
    g.frame();
  }
  state.counters["cars"] = static_cast<double>(g.world.service<VehicleCatalogue>().cars.size());
}
BENCHMARK(BM_CustomisedGarageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
