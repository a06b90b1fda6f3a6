// The physics of a race: the player's car (a dynamic box) among 40 traffic
// cars (kinematic boxes driving along +Z in four lanes) over static ground.
//
// - BM_RaceStep: one physics step with the traffic moved by game code, as
//   the traffic does every step. Reported per step and per car.
// - BM_RaceRaycasts: four rays down per car (a car's wheels), reported per
//   ray.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/platform_types.h"
#include "platform/services.h"

namespace {

using namespace platform;

constexpr int kTraffic = 40;
constexpr int kCars = kTraffic + 1;
constexpr float kStep = static_cast<float>(Time::kFixedDeltaTime);
constexpr float kLoop = 800;  // a car this far ahead goes round to the back

struct Race {
  ManualClock clock;
  World world{clock};
  Rigidbody* player = nullptr;
  std::vector<GameObject*> traffic;

  Race() {
    world.log().setKeepLines(false);
    registerPlatformTypes(world.registry());
    installServices(world);
    GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {16, 1, 2 * kLoop + 100};

    GameObject& car = world.createObject("Player");
    car.transform().setPosition({0, 0.8f, 0});
    car.addComponent<BoxCollider>().size = {1.8f, 1.4f, 4.2f};
    player = &car.addComponent<Rigidbody>();
    player->setMass(1200);

    for (int i = 0; i < kTraffic; ++i) {
      GameObject& t = world.createObject("Traffic");
      const float lane = -5.25f + 3.5f * static_cast<float>(i % 4);
      t.transform().setPosition({lane, 0.8f, 10.0f + 20.0f * static_cast<float>(i / 4)});
      t.addComponent<BoxCollider>().size = {1.8f, 1.4f, 4.2f};
      t.addComponent<Rigidbody>().setKinematic(true);
      traffic.push_back(&t);
    }
    physicsOf(world).step(kStep);
  }

  void driveTraffic() {
    for (size_t i = 0; i < traffic.size(); ++i) {
      Transform& t = traffic[i]->transform();
      Vec3 p = t.position();
      p.z += (i % 4 < 2 ? -15.0f : 15.0f) * kStep;
      if (p.z > kLoop) p.z -= 2 * kLoop;
      if (p.z < -kLoop) p.z += 2 * kLoop;
      t.setPosition(p);
    }
    player->AddForce({0, 0, 2000});
    Vec3 p = player->transform().position();
    if (p.z > kLoop) player->transform().setPosition({p.x, p.y, -kLoop});
  }
};

void BM_RaceStep(benchmark::State& state) {
  Race race;
  Physics& physics = physicsOf(race.world);
  for (auto _ : state) {
    race.driveTraffic();
    physics.step(kStep);
  }
  state.counters["per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

void BM_RaceRaycasts(benchmark::State& state) {
  Race race;
  Physics& physics = physicsOf(race.world);
  std::vector<GameObject*> cars = race.traffic;
  cars.push_back(&race.player->gameObject());
  const Vec3 wheels[4] = {{-0.8f, 0, 1.5f}, {0.8f, 0, 1.5f}, {-0.8f, 0, -1.5f}, {0.8f, 0, -1.5f}};
  int hits = 0;
  for (auto _ : state) {
    for (GameObject* car : cars) {
      const Rigidbody* self = car->getComponent<Rigidbody>();
      for (const Vec3& w : wheels) {
        RaycastHit hit;
        hits += physics.Raycast(car->transform().transformPoint(w), {0, -1, 0}, 1.5f, &hit, self) ? 1 : 0;
      }
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kCars * 4);
  state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCars * 4,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaceRaycasts)->Unit(benchmark::kMicrosecond);

}  // namespace
