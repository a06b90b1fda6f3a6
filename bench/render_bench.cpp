// Whole frames of the shipped game at 1280x720 into an offscreen
// framebuffer: the game's frame (one tick at 60 fps) and the picture with
// its interface, glFinish each frame so the time is the whole frame's.
//
//   BM_DrawGarageFrame           the garage: the display car, the room, the full interface
//   BM_DrawRaceFrame/0 and /1    HighwayMap behind a car driving through its pool of
//                            40 traffic cars, without shadows and with the default
//                            two cascades
//
// Under the software renderer (LIBGL_ALWAYS_SOFTWARE=1, xvfb-run) this is
// the slow case; the target is 60 fps (16.7 ms). The counters show the
// batching: the scene's draw calls stay at the number of mesh kinds however
// many parts there are, and the interface takes one or two. Skips without
// a display.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "game/boot.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_settings.h"
#include "support/gl_context.h"

namespace {

using namespace platform;

constexpr int kWidth = 1280, kHeight = 720;

// A car from the shipped templates on the spawn point, driven by the AI at
// highway speed, so the race camera follows it through the traffic.
void driveThroughTraffic(World& world) {
  GameObject* spawn = world.findWithTag("SpawnPoint");
  GameObject* car = world.findWithTag("Player");
  if (!car && spawn) {
    car = &world.instantiate(world.templates().get("cars/sedan"), spawn->transform().position(), spawn->transform().rotation());
    car->setTag("Player");
  }
  if (!car) return;
  AIDriver* ai = car->getComponent<AIDriver>();
  if (!ai) ai = &car->addComponent<AIDriver>();
  ai->wantedSpeed = 110;
  if (auto* controller = car->getComponent<VehicleController>()) {
    controller->StartEngine();
    controller->SetCanControl(true);
  }
}

void frames(benchmark::State& state, const std::string& scene, bool shadows, bool race) {
  testing_support::GlContext gl;
  if (!gl.ok()) {
    state.SkipWithError(gl.why().c_str());
    return;
  }
  ManualClock clock;
  World world{clock};
  world.log().setKeepLines(false);
  world.random().seed(2024);
  if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
  if (!world.scenes().loadNow(scene)) throw std::runtime_error(scene + " failed to load");
  world.service<Screen>().setSize(kWidth, kHeight);
  if (!shadows) world.service<QualitySettings>().shadows = ShadowQuality::Disable;
  if (race) driveThroughTraffic(world);
  // Into the scene: the garage has its car on show, the race its traffic about.
  world.runSeconds(5, Time::kFixedDeltaTime);

  testing_support::Framebuffer target(kWidth, kHeight);
  GlRenderer renderer;
  std::string error;
  if (!renderer.init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    world.tick();
    renderer.draw(world, kWidth, kHeight);
    glFinish();
  }
  const GlRenderer::Stats s = renderer.lastStats();
  state.counters["draw_calls"] = s.drawCalls + s.interfaceDrawCalls;
  state.counters["scene_draw_calls"] = s.drawCalls;
  state.counters["interface_draw_calls"] = s.interfaceDrawCalls;
  state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
  state.counters["parts"] = s.instances;
  state.counters["interface_quads"] = s.interfaceQuads;
  state.counters["broken_parts"] = s.skipped;
  if (race) state.counters["traffic_live"] = static_cast<double>(TrafficCar::liveCars(world).size());
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void BM_DrawGarageFrame(benchmark::State& state) { frames(state, "MainMenu", true, false); }
BENCHMARK(BM_DrawGarageFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_DrawRaceFrame(benchmark::State& state) { frames(state, "HighwayMap", state.range(0) != 0, true); }
BENCHMARK(BM_DrawRaceFrame)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
