// What drawing the pictures made by code costs: the car pictures from their
// models in a window's GL context (under xvfb-run with the software
// renderer): one picture once the program is built, the first picture with
// the program's build, and every car picture the case reveal can show (all
// the catalogue's cars) in one batch; and the painted avatars and loading
// road, on the CPU. The pictures are drawn when first shown, so none of this
// is paid at start-up; BM_HeadlessStartToFirstFrame (startup_bench.cpp) is
// the start itself.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/boot.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/render/drawn_pictures.h"
#include "platform/render/picture_renderer.h"
#include "support/gl_context.h"

namespace {

using namespace platform;

constexpr int kWidth = 256, kHeight = 112;  // the case reveal's pictures

struct Game {
  ManualClock clock;
  World world{clock};
  Game() {
    world.log().setKeepLines(false);
    if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
  }
};

void draw(benchmark::State& state, PictureRenderer& renderer, const GameObject& car) {
  PictureMask out;
  std::string error;
  if (!renderer.render(car, kWidth, kHeight, &out, &error)) state.SkipWithError(error.c_str());
  benchmark::DoNotOptimize(out.rgba.data());
}

void BM_CarPicture(benchmark::State& state) {
  testing_support::GlContext gl;
  if (!gl.ok()) return state.SkipWithError(gl.why().c_str());
  Game game;
  const GameObject& car = game.world.templates().get("cars/hyper");
  PictureRenderer renderer;
  draw(state, renderer, car);
  for (auto _ : state) draw(state, renderer, car);
}
BENCHMARK(BM_CarPicture)->Unit(benchmark::kMillisecond);

void BM_CarPictureWithItsProgram(benchmark::State& state) {
  testing_support::GlContext gl;
  if (!gl.ok()) return state.SkipWithError(gl.why().c_str());
  Game game;
  const GameObject& car = game.world.templates().get("cars/hyper");
  for (auto _ : state) {
    PictureRenderer renderer;
    draw(state, renderer, car);
  }
}
BENCHMARK(BM_CarPictureWithItsProgram)->Unit(benchmark::kMillisecond);

void BM_EveryCarPicture(benchmark::State& state) {
  testing_support::GlContext gl;
  if (!gl.ok()) return state.SkipWithError(gl.why().c_str());
  Game game;
  std::vector<const GameObject*> cars;
  for (const VehicleEntry& car : game.world.service<VehicleCatalogue>().cars) cars.push_back(car.playerCar);
  for (auto _ : state) {
    PictureRenderer renderer;
    for (const GameObject* car : cars) draw(state, renderer, *car);
  }
  state.counters["pictures"] = static_cast<double>(cars.size());
}
BENCHMARK(BM_EveryCarPicture)->Unit(benchmark::kMillisecond);

// The sizes the interface asks for: the avatars' and the boot screen's road.
void BM_PaintedPicture(benchmark::State& state, const std::string& name, int width, int height) {
  for (auto _ : state) {
    PictureMask out;
    if (!drawPicture(name, width, height, &out)) state.SkipWithError("no such picture");
    benchmark::DoNotOptimize(out.rgba.data());
  }
}
BENCHMARK_CAPTURE(BM_PaintedPicture, avatar, std::string("avatars/helmet"), 128, 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintedPicture, loading_road, std::string("loading/road"), 640, 222)->Unit(benchmark::kMillisecond);

}  // namespace
