// Per-frame dispatch: a world frame with N behaviours that have an Update
// hook, beside a bare loop of virtual calls on the same behaviours.
// Target: the world frame costs at most 1.5x the bare loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/world.h"

namespace {

using namespace platform;

// The same work in both: a little arithmetic on the object's own state.
struct Spinner : Component {
  float angle = 0;
  float speed = 1.5f;
  void Update() override { angle = angle * 0.999f + speed; }
};

// Idle components (no per-frame hook) are in the scene too: they must cost nothing.
struct Idle : Component {
  int value = 0;
};

void BM_WorldFrame(benchmark::State& state) {
  ManualClock clock;
  World world(clock);
  world.log().setKeepLines(false);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject& o = world.createObject("Spinner");
    o.addComponent<Spinner>();
    o.addComponent<Idle>();
  }
  world.runFrames(1);  // Start everything
  for (auto _ : state) {
    clock.advance(1.0 / 90.0);
    world.tick();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The same behaviours called directly, with no engine in between.
void BM_BareVirtualLoop(benchmark::State& state) {
  ManualClock clock;
  World world(clock);
  const int n = static_cast<int>(state.range(0));
  std::vector<Component*> list;
  for (int i = 0; i < n; ++i) {
    GameObject& o = world.createObject("Spinner");
    list.push_back(&o.addComponent<Spinner>());
    o.addComponent<Idle>();
  }
  for (auto _ : state) {
    for (Component* c : list) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000);
