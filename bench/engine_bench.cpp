// The engine's costs as the world grows. Each benchmark takes its size as
// a parameter, so growth shows side by side.
//
// - Per-frame dispatch: a world frame with N behaviours that have an Update
//   hook, beside a bare loop of virtual calls on the same behaviours. Target:
//   the world frame costs at most 1.5x the bare loop, and the cost per
//   behaviour at 100k stays within 2x of the cost at 10k. A plain loop over
//   an array of the same state is the floor of both.
// - A frame with one spawn and one destroy costs at most 2x a frame without,
//   at 10,000 objects.
// - Tearing down a scene is linear: 100,000 roots, or 30,000 objects each
//   with a pending delayed call, under 0.2 s each.
// - Loading 100,000 objects that each hold a reference costs within 1.5x of
//   the same scene without references.

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/reflection.h"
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

// The floor of both: the same arithmetic on a plain array of the same
// state, walked in order with no call in between.
void BM_ContiguousLoop(benchmark::State& state) {
  struct State {
    float angle = 0;
    float speed = 1.5f;
  };
  std::vector<State> all(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (State& s : all) s.angle = s.angle * 0.999f + s.speed;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A behaviour holding a scene-set reference, like most of the game's.
struct Linked : Component {
  Ref<GameObject> other;
  int value = 0;
  static void reflect(Reflect<Linked>& r) { r.field("other", &Linked::other).field("value", &Linked::value); }
};

// N objects with a behaviour that updates and one that holds a reference.
void populate(World& world, int n) {
  for (int i = 0; i < n; ++i) {
    GameObject& o = world.createObject("Object");
    o.addComponent<Spinner>();
    o.addComponent<Linked>().other = &o;
  }
}

// A steady frame, beside the same frame with one object made and one destroyed.
void BM_FrameWithSpawnAndDestroy(benchmark::State& state) {
  ManualClock clock;
  World world(clock);
  world.log().setKeepLines(false);
  populate(world, static_cast<int>(state.range(0)));
  const bool churn = state.range(1) != 0;
  world.runFrames(1);
  for (auto _ : state) {
    if (churn) {
      GameObject& o = world.createObject("Spawned");
      o.addComponent<Spinner>();
      o.addComponent<Linked>().other = &o;
      world.destroy(&o);
    }
    clock.advance(1.0 / 90.0);
    world.tick();
  }
  state.SetLabel(churn ? "one spawn and one destroy" : "steady");
}

// Replacing a scene of N roots (each with a pending delayed call when asked).
void BM_SceneTeardown(benchmark::State& state) {
  ManualClock clock;
  World world(clock);
  world.log().setKeepLines(false);
  const int n = static_cast<int>(state.range(0));
  const bool pending = state.range(1) != 0;
  world.scenes().registerScene("Full", [n, pending](Scene& s) {
    for (int i = 0; i < n; ++i) {
      GameObject& o = s.createObject("Root");
      Linked& l = o.addComponent<Linked>();
      if (pending) l.Invoke(3600, [] {});
    }
  });
  world.scenes().registerScene("Empty", [](Scene&) {});
  for (auto _ : state) {
    state.PauseTiming();
    world.scenes().loadNow("Full");
    state.ResumeTiming();
    world.scenes().loadNow("Empty");
  }
  state.SetLabel(pending ? "each with a pending call" : "roots");
  state.counters["objects"] = n;
}

// Building a scene document of N roots, each referring to another root.
void BM_SceneLoadWithReferences(benchmark::State& state) {
  ManualClock clock;
  World world(clock);
  world.log().setKeepLines(false);
  world.registry().add<Linked>("Linked");
  const int n = static_cast<int>(state.range(0));
  const bool refs = state.range(1) != 0;
  Json doc = {{"objects", Json::array()}};
  for (int i = 0; i < n; ++i) {
    Json linked = {{"type", "Linked"}, {"value", i}};
    if (refs) linked["other"] = "Root" + std::to_string(i > 0 ? i - 1 : n - 1);  // a neighbour, as content usually does
    doc["objects"].push_back({{"name", "Root" + std::to_string(i)}, {"components", Json::array({linked})}});
  }
  // Read back from text, as a scene file is: the document then sits in memory
  // the way the game's do, not scattered by the copies that put it together.
  doc = Json::parse(doc.dump());
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>(&world, "Bench", -1);
    buildScene(doc, *scene, world, "bench.json");
    benchmark::DoNotOptimize(scene->rootCount());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetLabel(refs ? "one reference each" : "no references");
  state.counters["objects"] = n;
}

}  // namespace

BENCHMARK(BM_WorldFrame)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ContiguousLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameWithSpawnAndDestroy)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTeardown)->Args({10000, 0})->Args({100000, 0})->Args({30000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoadWithReferences)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(5);
