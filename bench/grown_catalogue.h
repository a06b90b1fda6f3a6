#pragma once
// A world booted from the shipped content with its catalogue grown to a
// number of cars: copies of the shipped templates under new names, priced
// 1000 a step up. For the garage's benchmarks, which want 40 cars.

#include <stdexcept>
#include <string>

#include "game/boot.h"
#include "platform/engine/content.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"

namespace bench_support {

inline void bootWithCars(platform::World& world, size_t carCount) {
  using namespace platform;
  world.log().setKeepLines(false);
  if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
  world.scenes().registerScene("Empty", [](Scene&) {});
  auto& cars = world.service<VehicleCatalogue>().cars;
  const size_t shipped = cars.size();
  for (size_t i = shipped; i < carCount; ++i) {
    auto copy = world.registry().cloneTree(*cars[i % shipped].playerCar, world.log());
    copy->setName("BenchCar" + std::to_string(i));
    const GameObject& stored = world.templates().add("bench/car" + std::to_string(i), std::move(copy));
    cars.push_back(VehicleEntry{"Bench Car " + std::to_string(i), const_cast<GameObject*>(&stored), false, 1000 * static_cast<int>(i)});
  }
}

}  // namespace bench_support
