// The menu screen: the steady cost of one of its frames (every themed
// element repaints itself each frame, with no change detection), and a
// theme switch. Target on a two-core machine: a frame under 0.1 ms.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "game/boot.h"
#include "menus/UIMenuManager.h"
#include "platform/engine/world.h"

namespace {

using namespace platform;

struct MenuWorld {
  ManualClock clock;
  World world{clock};
  MenuWorld() {
    world.log().setKeepLines(false);
    if (!game::boot(world, KX_CONTENT_DIR) || !world.scenes().loadNow("Menu")) throw std::runtime_error("the menu failed to load");
    frame();
  }
  void frame() {
    clock.advance(1.0 / 60.0);
    world.tick();
  }
};

void BM_MenuScreenFrame(benchmark::State& state) {
  MenuWorld m;
  for (auto _ : state) m.frame();
}
BENCHMARK(BM_MenuScreenFrame);

// A theme picked and shown: the choice, then the frame that repaints.
void BM_MenuThemeSwitch(benchmark::State& state) {
  MenuWorld m;
  auto* menu = m.world.findObjectOfType<game::UIMenuManager>();
  int theme = 0;
  for (auto _ : state) {
    menu->ChooseTheme(theme = (theme + 1) % 3);
    m.frame();
  }
}
BENCHMARK(BM_MenuThemeSwitch);

}  // namespace
