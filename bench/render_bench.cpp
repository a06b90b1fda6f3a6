// Drawing the shipped HighwayMap: the road, its buildings and 40 traffic
// cars seen from the race camera, at 1280x720 into an offscreen framebuffer
// (glFinish each frame, so the time is the whole frame's). Under the
// software renderer (LIBGL_ALWAYS_SOFTWARE=1, xvfb-run) this is the slow
// case; the counters show the batching: draw calls per frame stay at the
// number of mesh kinds however many parts there are. Run without shadows
// (arg 0) and with the default two cascades (arg 1). Skips without a display.

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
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

namespace {

using namespace platform;

constexpr int kWidth = 1280, kHeight = 720;

void BM_DrawHighwayMap(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !glfwInit()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  GLFWwindow* window = glfwCreateWindow(64, 64, "kx render bench", nullptr, nullptr);
  if (!window) {
    glfwTerminate();
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  glfwMakeContextCurrent(window);
  {
    ManualClock clock;
    World world{clock};
    world.log().setKeepLines(false);
    world.random().seed(2024);
    if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("content failed to load");
    if (!world.scenes().loadNow("HighwayMap")) throw std::runtime_error("HighwayMap failed to load");
    world.service<Screen>().setSize(kWidth, kHeight);
    // Arg 0: no shadows; otherwise the default cascades.
    if (state.range(0) == 0) world.service<QualitySettings>().shadows = ShadowQuality::Disable;
    // Drive a shipped car so the race camera follows it through the traffic.
    GameObject* spawn = world.findWithTag("SpawnPoint");
    GameObject* car = world.findWithTag("Player");
    if (!car && spawn) {
      car = &world.instantiate(world.templates().get("cars/sedan"), spawn->transform().position(), spawn->transform().rotation());
      car->setTag("Player");
    }
    if (car) {
      AIDriver* ai = car->getComponent<AIDriver>();
      if (!ai) ai = &car->addComponent<AIDriver>();
      ai->wantedSpeed = 110;
      if (auto* controller = car->getComponent<VehicleController>()) {
        controller->StartEngine();
        controller->SetCanControl(true);
      }
    }
    for (int i = 0; i < 5 * 50; ++i) {
      clock.advance(Time::kFixedDeltaTime);
      world.tick();
    }

    GLuint fbo = 0, buffers[2] = {};
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);

    GlRenderer renderer;
    std::string error;
    if (!renderer.init(&error)) {
      state.SkipWithError(error.c_str());
    } else {
      for (auto _ : state) {
        renderer.draw(world, kWidth, kHeight);
        glFinish();
      }
      const GlRenderer::Stats s = renderer.lastStats();
      state.counters["draw_calls"] = s.drawCalls;
      state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
      state.counters["parts"] = s.instances;
      state.counters["broken_parts"] = s.skipped;
      state.counters["traffic_live"] = static_cast<double>(TrafficCar::liveCars(world).size());
      state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &fbo);
  }
  glfwDestroyWindow(window);
  // GLFW stays up for the next run: started again after a terminate, it
  // refused the display in a full benchmark pass.
}
BENCHMARK(BM_DrawHighwayMap)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
