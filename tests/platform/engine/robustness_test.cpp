// What keeps the engine standing when game code misbehaves or objects come
// and go: weak references, the guarded call path, hooks that change the
// hook lists, several worlds, log lines from other threads.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"
#include "platform/engine/world.h"
#include "platform/ui/binding.h"

using namespace platform;

namespace {

// Provokes failures and changes in the middle of a run, then checks that the world carries on and
// logs what happened. Counter counts its hook calls and offers Poke to calls by name. World1 gives
// each test a world on a manual clock, steps it frame by frame and searches its log. The tests
// cover references and bound calls to destroyed objects, callbacks that throw, and lists that
// change while they are walked. The last ones work without the fixture, because they create and
// destroy worlds themselves or write to a log from a second thread.
struct Counter : Component {
  int updates = 0, lates = 0, pokes = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void Poke() { ++pokes; }
  static void reflect(Reflect<Counter>& r) { r.op("Poke", &Counter::Poke); }
};

struct World1 : ::testing::Test {
  ManualClock clock;
  World world{clock};
  World1() { world.registry().add<Counter>("Counter"); }
  void frame() { world.runFrames(1); }
  bool logged(const std::string& text) { return world.log().contains(text); }
};

// --- weak references --------------------------------------------------------

TEST_F(World1, RefsReadAsNoneOnceTheTargetIsDestroyedEvenWhenItsMemoryIsReused) {
  GameObject& car = world.createObject("Car");
  Counter& counter = car.addComponent<Counter>();
  Ref<GameObject> toCar = &car;
  Ref<Counter> toCounter = &counter;
  // Plain addresses, kept for comparison only and not followed once the objects are gone.
  const void* oldCar = &car;
  const void* oldCounter = &counter;
  frame();
  EXPECT_EQ(toCar.get(), &car);

  world.destroy(&car);
  EXPECT_EQ(toCar.get(), &car) << "a destroy waits for the end of the frame";
  frame();
  EXPECT_EQ(toCar.get(), nullptr);
  EXPECT_EQ(toCounter.get(), nullptr);

  // Make objects until one lands where the old one was: the old handles
  // must still read as none.
  bool reused = false;
  std::vector<GameObject*> made;
  // Whether an old address comes back is up to the allocator, so the loop stops at the first match
  // and gives up after 64 tries without failing the test.
  for (int i = 0; i < 64 && !reused; ++i) {
    GameObject& o = world.createObject("New");
    Counter& c = o.addComponent<Counter>();
    made.push_back(&o);
    reused = &o == oldCar || static_cast<const void*>(&c) == oldCounter;
  }
  EXPECT_EQ(toCar.get(), nullptr);
  EXPECT_EQ(toCounter.get(), nullptr);
  if (!reused) GTEST_LOG_(INFO) << "the allocator gave no old address back; the handles were checked anyway";
}

TEST_F(World1, ACallMadeInCodeIsSkippedOnceItsTargetIsGoneAndNeverReachesItsSuccessor) {
  GameObject& button = world.createObject("Button");
  Counter& target = button.addComponent<Counter>();
  // Holds its target and the name of the method. invoke tells whether the call was made: true
  // here, and false once the target is gone.
  Binding call(target, "Poke");
  EXPECT_TRUE(call.invoke());
  EXPECT_EQ(target.pokes, 1);

  world.destroy(&button);
  frame();
  // The next object of the same shape often takes the freed memory.
  GameObject& next = world.createObject("Button");
  Counter& successor = next.addComponent<Counter>();
  EXPECT_FALSE(call.invoke());
  EXPECT_EQ(successor.pokes, 0);
  EXPECT_TRUE(logged("A call to Poke was skipped: its target no longer exists"));
}

// Scenes come and go with an hour-long call pending each time: the lapsed
// calls are dropped as they pile up, and a live one still runs when due.
TEST_F(World1, CallsLeftByDestroyedObjectsAreDroppedLongBeforeTheyAreDue) {
  GameObject& keeper = world.createObject("Keeper");
  bool kept = false;
  // Due after 0.05 s, so it has to run while the visitors come and go.
  keeper.addComponent<Counter>().Invoke(0.05, [&] { kept = true; });
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = world.createObject("Visitor");
    o.addComponent<Counter>().Invoke(3600, [] {});
    world.destroy(&o);
    frame();
  }
  EXPECT_TRUE(kept);
  // pendingCalls no longer counts calls whose owner is gone, while heldCalls also shows what is
  // still stored. After 1000 visitors at most 32 entries may remain, although none of their calls
  // comes due for an hour.
  EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
  EXPECT_LE(world.scheduler().heldCalls(), 32u);
}

// --- one guarded call path ----------------------------------------------------

TEST_F(World1, AThrowingDelayedCallIsLoggedAndTheFrameGoesOn) {
  GameObject& o = world.createObject("Timer");
  Counter& c = o.addComponent<Counter>();
  frame();
  bool laterRan = false;
  // Both calls are due at the same time and the throwing one was added first, so the second runs
  // only if the failure is contained.
  c.Invoke(0.01, [] { throw std::runtime_error("boom"); });
  c.Invoke(0.01, [&] { laterRan = true; });
  const int lates = c.lates;
  frame();
  EXPECT_TRUE(logged("A delayed call of 'Timer' failed: boom"));
  EXPECT_TRUE(laterRan) << "calls due in the same pass still run";
  EXPECT_EQ(c.lates, lates + 1) << "LateUpdate still ran";
  // The failure must not leave the world's frame half finished, with a wrong current world.
  EXPECT_EQ(World::current(), &world);
  EXPECT_EQ(world.scheduler().pendingCalls(), 0u);

  // The scheduler still works afterwards.
  bool again = false;
  c.Invoke(0.01, [&] { again = true; });
  frame();
  EXPECT_TRUE(again);
}

TEST_F(World1, AThrowingPhaseHookOrSequenceIsLoggedAndTheFrameGoesOn) {
  GameObject& o = world.createObject("Seq");
  Counter& c = o.addComponent<Counter>();
  // This hook throws in every frame, and LateUpdate, which comes after it, must still be reached.
  world.addPhaseHook(Phase::Update, [] { throw std::runtime_error("hook broke"); });
  // The lambda captures nothing on purpose: the sequence outlives this temporary, and captures
  // would die with it.
  c.StartSequence([]() -> Sequence {
    co_await NextFrame();
    throw std::runtime_error("step broke");
  }());
  frame();
  frame();
  EXPECT_TRUE(logged("Update failed: hook broke"));
  EXPECT_TRUE(logged("A timed sequence of 'Seq' failed: step broke"));
  EXPECT_GE(c.lates, 1);
}

TEST_F(World1, HooksMayAddAndRemoveHooksWhileTheyRun) {
  std::vector<std::string> trace;
  int second = 0;
  // Adding reallocates the hook list while it is being walked.
  world.addPhaseHook(Phase::Input, [&] {
    trace.push_back("first");
    for (int i = 0; i < 16; ++i) world.addPhaseHook(Phase::Input, [] {});
    // Adds the second hook once only, although this hook runs every frame; the 16 empty ones are
    // added each time.
    if (second == 0) second = world.addPhaseHook(Phase::Input, [&] { trace.push_back("second"); });
  });
  // Declared ahead of the hook so that the lambda can capture it by reference and read the id
  // assigned when addPhaseHook returns.
  int self = 0;
  self = world.addPhaseHook(Phase::Input, [&] {
    trace.push_back("self-removing");
    world.removePhaseHook(self);
  });
  frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "self-removing"})) << "a hook added during a phase first runs next frame";
  trace.clear();
  frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

TEST_F(World1, SignalListenersMayChangeTheListWhileItIsRaisedAndOneFailureStopsNoOther) {
  Signal<int> changed;
  std::vector<std::string> trace;
  Signal<int>::Token self = 0;
  changed.add([&](int v) {
    trace.push_back("first " + std::to_string(v));
    // Each raise adds eight more listeners, and they are first heard in the raise after it.
    for (int i = 0; i < 8; ++i) changed.add([&](int) { trace.push_back("late"); });
  });
  self = changed.add([&](int) {
    trace.push_back("once");
    changed.remove(self);
  });
  changed.add([](int) { throw std::runtime_error("listener broke"); });
  changed.add([&](int) { trace.push_back("last"); });
  // The throwing listener stands before "last", so seeing "last" in the trace proves that the walk
  // went on.
  changed.raiseGuarded(world.log(), nullptr, "A listener", 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"first 1", "once", "last"}));
  EXPECT_TRUE(logged("A listener failed: listener broke"));
  trace.clear();
  changed.raiseGuarded(world.log(), nullptr, "A listener", 2);
  // The removed listener is gone and the throwing one leaves no trace, so "last" now follows
  // "first 2" directly and the late ones come after it.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "first 2");
  EXPECT_EQ(trace[1], "last");
  EXPECT_EQ(trace[2], "late");
}

// --- several worlds -----------------------------------------------------------

TEST(Worlds, TheCurrentWorldIsNeverOneThatIsGone) {
  ManualClock clock;
  auto a = std::make_unique<World>(clock);
  auto b = std::make_unique<World>(clock);
  EXPECT_EQ(World::current(), b.get());
  // Running a frame makes a current for its duration only.
  a->runFrames(1);
  EXPECT_EQ(World::current(), b.get()) << "a frame puts the previous current world back";

  // The older world goes first, while b is current, so the current world must not change.
  a.reset();  // destroyed in creation order
  EXPECT_EQ(World::current(), b.get());
  b.reset();
  EXPECT_EQ(World::current(), nullptr);

  auto c = std::make_unique<World>(clock);
  auto d = std::make_unique<World>(clock);
  // The current world itself goes this time, so the role passes to c.
  d.reset();
  EXPECT_EQ(World::current(), c.get()) << "the newest world still alive takes over";
}

// --- log lines from other threads ------------------------------------------

TEST(LogThreads, LinesFromOtherThreadsReachTheSinksOnTheMainThreadInOrder) {
  ManualClock clock;
  World world(clock);
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  world.log().addSink([&](const LogLine& l) {
    seen.push_back(l.text);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread writer([&] {
    for (int i = 0; i < 100; ++i) world.log().info("from the writer " + std::to_string(i));
  });
  // Joined before the checks, so all 100 lines are written and the vectors are not touched by two
  // threads.
  writer.join();
  EXPECT_TRUE(seen.empty()) << "no sink ran on the writer thread";
  EXPECT_TRUE(world.log().contains("from the writer 99")) << "the lines are kept at once";

  // The waiting lines are handed to the sinks during a frame, on the thread that runs it.
  world.runFrames(1);
  ASSERT_EQ(seen.size(), 100u);
  EXPECT_EQ(seen.front(), "from the writer 0");
  EXPECT_EQ(seen.back(), "from the writer 99");
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
