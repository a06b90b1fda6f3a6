// A race on the shipped maps, headless.
//
// - Road and traffic as the car advances: a frame (one physics step) of the
//   HighwayMap with a target moved by hand at 144 km/h, the segments and the
//   40-car pool recycling around it, measured over 2,000 frames (1.6 km)
//   from the start and again after 10 km. Target: the two within 10%.
// - A race frame: the HighwayMap with a shipped car driven by the AI driver
//   through 40 traffic cars, its wheels, the pool, the road and the dynamics
//   step. Target: under 1 ms a frame.
//
// Both take whatever drives the map: when the scene has a race controller
// that spawns the player's car, the race frame drives that car.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "game/boot.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/road_segments.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "platform/racing/vehicle_controller.h"

namespace {

using namespace platform;

struct Race {
  ManualClock clock;
  World world{clock};
  RoadSegments* road = nullptr;
  TrafficPool* pool = nullptr;
  long toggles = 0;

  explicit Race(const char* scene) {
    world.log().setKeepLines(false);
    world.random().seed(2024);
    if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
    if (!world.scenes().loadNow(scene)) throw std::runtime_error(std::string(scene) + " failed to load");
    frame();
    road = world.findObjectOfType<RoadSegments>();
    pool = world.findObjectOfType<TrafficPool>();
    if (!road || !pool) throw std::runtime_error(std::string(scene) + " has no road or traffic");
    pool->carToggled.add([this](GameObject*, bool) { ++toggles; });
  }
  // One frame of one physics step.
  void frame() {
    clock.advance(Time::kFixedDeltaTime);
    world.tick();
  }
  // The player's car: the race's if it spawned one, else a shipped car at
  // the spawn point. Handed to the AI driver either way.
  GameObject& aiCar() {
    GameObject* car = world.findWithTag("Player");
    if (!car) {
      GameObject* spawn = world.findWithTag("SpawnPoint");
      car = &world.instantiate(world.templates().get("cars/sedan"), spawn->transform().position(), spawn->transform().rotation());
      car->setTag("Player");
    }
    for (size_t i = 0; i < car->componentCount(); ++i) {
      Component& c = car->componentAt(i);
      const TypeInfo* type = world.registry().typeOf(c);
      if (type && type->name == "PlayerCarInput") c.setEnabled(false);
    }
    AIDriver* ai = car->getComponent<AIDriver>();
    if (!ai) ai = &car->addComponent<AIDriver>();
    ai->wantedSpeed = 110;
    ai->setEnabled(true);
    if (auto* controller = car->getComponent<VehicleController>()) {
      controller->StartEngine();
      controller->SetCanControl(true);
    }
    return *car;
  }
};

void BM_RoadAndTrafficAdvance(benchmark::State& state) {
  Race race("HighwayMap");
  GameObject& target = race.world.createObject("Target");
  target.transform().setPosition(Vec3(1.875f, 0.5f, 0));
  race.road->target = &target;
  race.pool->target = &target;
  const float step = 40 * Time::kFixedDeltaTime;  // 144 km/h
  auto advance = [&] {
    target.transform().setPosition(target.transform().position() + Vec3(0, 0, step));
    race.frame();
  };
  const int before = static_cast<int>(state.range(0) / step);
  for (int i = 0; i < before; ++i) advance();
  const long moves = race.road->moves(), toggles = race.toggles;
  for (auto _ : state) advance();
  const double frames = static_cast<double>(state.iterations());
  state.counters["from_km"] = static_cast<double>(state.range(0)) / 1000.0;
  state.counters["segment_moves_per_frame"] = static_cast<double>(race.road->moves() - moves) / frames;
  state.counters["toggles_per_frame"] = static_cast<double>(race.toggles - toggles) / frames;
  state.counters["traffic_live"] = static_cast<double>(TrafficCar::liveCars(race.world).size());
}
BENCHMARK(BM_RoadAndTrafficAdvance)->Arg(0)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame(benchmark::State& state) {
  Race race("HighwayMap");
  GameObject& car = race.aiCar();
  for (int i = 0; i < 15 * 50; ++i) race.frame();  // up to speed, traffic all round
  const float from = car.transform().position().z;
  for (auto _ : state) race.frame();
  state.SetLabel(car.name() + " in " + race.world.activeScene().name());
  state.counters["traffic_live"] = static_cast<double>(TrafficCar::liveCars(race.world).size());
  int knocked = 0;
  for (const Ref<TrafficCar>& t : TrafficCar::liveCars(race.world)) knocked += t->knockedOut() ? 1 : 0;
  state.counters["knocked_out"] = knocked;
  state.counters["car_kmh"] = car.getComponent<VehicleController>()->speed();
  state.counters["driven_m"] = car.transform().position().z - from;
}
BENCHMARK(BM_RaceFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
