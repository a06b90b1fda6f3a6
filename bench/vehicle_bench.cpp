// The player's car on its wheels: the sedan template on a road of 50 m
// tiles, full throttle with the steering swinging gently (so every step has
// four grounded wheels, tyre forces and assists at work).
//
// - BM_VehicleStep: one physics step of the car alone: its wheel model (four
//   ray casts, suspension, tyres, assists) and the Bullet step. Per car.
// - BM_VehicleWheelModel: the wheel model alone (no Bullet step). Per car.
// - BM_VehicleRaceStep: the car among 40 kinematic traffic cars moved by game
//   code every step, as in a race: the whole physics step of a race frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/register.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/platform_types.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/services.h"

namespace {

using namespace platform;

constexpr float kStep = static_cast<float>(Time::kFixedDeltaTime);
constexpr float kRoad = 2000;  // past this the car goes back to the start

struct Road {
  ManualClock clock;
  World world{clock};
  VehicleController* car = nullptr;
  std::vector<GameObject*> traffic;
  int step = 0;

  explicit Road(int trafficCars) {
    world.log().setKeepLines(false);
    registerPlatformTypes(world.registry());
    game::registerGameTypes(world.registry());
    installServices(world);
    world.templates().setRoot(KX_CONTENT_DIR);
    for (float z = -100; z < kRoad + 200; z += 50) {
      GameObject& tile = world.createObject("Road");
      tile.transform().setPosition({0, -0.5f, z + 25});
      tile.addComponent<BoxCollider>().size = {50, 1, 50};
    }
    GameObject& player = world.instantiate(world.templates().get("cars/sedan"), Vec3(1.75f, 0.05f, 0), identityRotation());
    player.getComponent<PlayerCarInput>()->setEnabled(false);
    car = player.getComponent<VehicleController>();
    car->StartEngine();
    for (int i = 0; i < trafficCars; ++i) {
      GameObject& t = world.createObject("Traffic");
      const float lane = -5.25f + 3.5f * static_cast<float>(i % 4);
      t.transform().setPosition({lane, 0.8f, 30.0f + 25.0f * static_cast<float>(i / 4)});
      t.addComponent<BoxCollider>().size = {1.8f, 1.4f, 4.2f};
      t.addComponent<Rigidbody>().setKinematic(true);
      traffic.push_back(&t);
    }
    // Settled on its wheels and rolling before the timing starts.
    for (int i = 0; i < 200; ++i) {
      drive();
      physicsOf(world).step(kStep);
    }
  }

  void drive() {
    car->throttleInput = 1;
    car->steerInput = 0.3f * std::sin(static_cast<float>(step++) * 0.01f);
    car->FixedUpdate();
    Transform& t = car->transform();
    if (t.position().z > kRoad) t.setPosition({t.position().x, t.position().y, 0});
  }
  void moveTraffic() {
    for (GameObject* o : traffic) {
      Transform& t = o->transform();
      Vec3 p = t.position();
      p.z += 15.0f * kStep;
      if (p.z > kRoad) p.z -= kRoad;
      t.setPosition(p);
    }
  }
};

void perCar(benchmark::State& state, int cars) {
  state.counters["per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * cars,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VehicleStep(benchmark::State& state) {
  Road road(0);
  Physics& physics = physicsOf(road.world);
  for (auto _ : state) {
    road.drive();
    physics.step(kStep);
  }
  perCar(state, 1);
}
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);

void BM_VehicleWheelModel(benchmark::State& state) {
  Road road(0);
  for (auto _ : state) road.drive();
  perCar(state, 1);
}
BENCHMARK(BM_VehicleWheelModel)->Unit(benchmark::kMicrosecond);

void BM_VehicleRaceStep(benchmark::State& state) {
  Road road(40);
  Physics& physics = physicsOf(road.world);
  for (auto _ : state) {
    road.drive();
    road.moveTraffic();
    physics.step(kStep);
  }
  benchmark::DoNotOptimize(road.car->speed());
  perCar(state, 41);
}
BENCHMARK(BM_VehicleRaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
