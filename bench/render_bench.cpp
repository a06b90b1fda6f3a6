// Whole frames of the shipped game at 1280x720 into an offscreen
// framebuffer: the game's frame (one tick at 60 fps) and the picture with
// its interface, glFinish each frame so the time is the whole frame's.
//
//   BM_DrawGarageFrame/-1 and /4 the garage: the display car, the room, the full
//                            interface; /4 with four samples per pixel (anti-aliasing)
//   BM_DrawRaceFrame/0, /1, /4   HighwayMap behind a car driving through its pool of
//                            40 traffic cars, without shadows, with the default
//                            two cascades, and with both and four samples per pixel
//   BM_DrawFloor/<triangles>     the floor beside them: a bare GL program that clears
//                            and draws that many triangles, tiling the screen once,
//                            with one plain shader in one call. A frame's
//                            "floor_triangles" counter is the argument to compare with.
//
// "overdraw" is the pixels shaded (samples that passed the depth test, the
// interface's included) per screen pixel, per sample with anti-aliasing.
//
// Under the software renderer (LIBGL_ALWAYS_SOFTWARE=1, xvfb-run) this is
// the slow case; the target is 60 fps (16.7 ms). The counters show the
// batching: the scene's draw calls stay at the number of mesh kinds however
// many parts there are, and the interface takes one or two. Skips without
// a display.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/boot.h"
#include "profile/admanager.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_shader.h"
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
  // The player's own input would hold the pedals at rest.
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
}

void frames(benchmark::State& state, const std::string& scene, bool shadows, bool race, int antiAliasing = -1) {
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
  world.service<QualitySettings>().antiAliasing = antiAliasing;
  if (race) {
    // Every third race start offers a video and holds the countdown: the
    // player closes it, so the race is measured driving, not behind it.
    world.runSeconds(0.5, Time::kFixedDeltaTime);
    if (GameObject* scripts = world.findWithTag("Scripts"))
      if (auto* ads = scripts->getComponent<game::admanager>()) ads->Close();
    driveThroughTraffic(world);
  }
  // Into the scene: the garage has its car on show, the race its traffic about.
  world.runSeconds(5, Time::kFixedDeltaTime);

  testing_support::Framebuffer target(kWidth, kHeight);
  GlRenderer renderer;
  std::string error;
  if (!renderer.init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  GLuint query = 0;
  glGenQueries(1, &query);
  GLuint64 shaded = 0;
  for (auto _ : state) {
    clock.advance(1.0 / 60);
    world.tick();
    glBeginQuery(GL_SAMPLES_PASSED, query);
    renderer.draw(world, kWidth, kHeight);
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    shaded += samples;
  }
  glDeleteQueries(1, &query);
  const GlRenderer::Stats s = renderer.lastStats();
  // Samples, not pixels, are counted: with several per pixel, per pixel.
  const double perPixel = std::max(antiAliasing, 1);
  state.counters["overdraw"] = static_cast<double>(shaded) / static_cast<double>(state.iterations()) / (kWidth * kHeight) / perPixel;
  state.counters["floor_triangles"] = s.triangles + 2 * s.interfaceQuads;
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

const char* const kFloorVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec3 vNormal;
void main() {
  vNormal = normalize(vec3(aPosition, 1.0));
  gl_Position = vec4(aPosition, 0.5, 1.0);
}
)";

const char* const kFloorFragment = R"(#version 330 core
in vec3 vNormal;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vec3(0.2) + vec3(0.8) * max(dot(vNormal, vec3(0.3, 0.5, 0.8)), 0.0), 1.0); }
)";

// The least a frame of that many triangles can cost here: every pixel
// shaded once, one program, one draw call.
void BM_DrawFloor(benchmark::State& state) {
  testing_support::GlContext gl;
  if (!gl.ok()) {
    state.SkipWithError(gl.why().c_str());
    return;
  }
  std::string error;
  const GLuint program = linkProgram(kFloorVertex, kFloorFragment, &error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A grid of cells, two triangles each, as square as the count allows.
  const int cells = std::max(1, static_cast<int>(state.range(0)) / 2);
  const int columns = std::max(1, static_cast<int>(std::sqrt(cells * 16.0 / 9.0)));
  const int rows = (cells + columns - 1) / columns;
  std::vector<float> v;
  for (int i = 0; i < cells; ++i) {
    const float x0 = -1 + 2.0f * static_cast<float>(i % columns) / columns, x1 = x0 + 2.0f / columns;
    const float y0 = -1 + 2.0f * static_cast<float>(i / columns) / rows, y1 = y0 + 2.0f / rows;
    for (float c : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) v.push_back(c);
  }
  testing_support::Framebuffer target(kWidth, kHeight);
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glViewport(0, 0, kWidth, kHeight);
  glUseProgram(program);
  for (auto _ : state) {
    glClearColor(0.5f, 0.6f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 2));
    glFinish();
  }
  state.counters["triangles"] = static_cast<double>(v.size() / 6);
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}
// The garage's and the race's triangle counts, rounded up (70000: the race
// before its far round parts got fewer sides).
BENCHMARK(BM_DrawFloor)->Arg(4000)->Arg(40000)->Arg(70000)->Iterations(60)->Unit(benchmark::kMillisecond);

// The argument: samples per pixel (-1 the renderer's choice: none here).
void BM_DrawGarageFrame(benchmark::State& state) { frames(state, "MainMenu", true, false, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DrawGarageFrame)->Arg(-1)->Arg(4)->Iterations(60)->Unit(benchmark::kMillisecond);

// /0 without shadows, /1 with two cascades, /4 with two cascades and four samples per pixel.
void BM_DrawRaceFrame(benchmark::State& state) {
  frames(state, "HighwayMap", state.range(0) != 0, true, state.range(0) == 4 ? 4 : -1);
}
BENCHMARK(BM_DrawRaceFrame)->Arg(0)->Arg(1)->Arg(4)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
