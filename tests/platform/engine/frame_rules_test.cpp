// The frame rules written in component.h, world.h, scheduler.h and
// sequence.h, each checked against a trace the components write as the
// engine calls them. Game code leans on these orders (a panel's Awake
// finding its children awake-able, a purchase saved in the frame it was
// made), so a rework of the engine must keep every one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"

using namespace platform;

namespace {

using Trace = std::vector<std::string>;

// Every tracer writes here, including the ones a scene file makes.
Trace* gTrace = nullptr;

// With no trace installed the line is dropped, so a Tracer also works in a test that has no
// Fixture, such as the one with the real profile file at the end.
void note(const std::string& line) {
  if (gTrace) gTrace->push_back(line);
}

// Writes "id.Hook" for each hook the engine calls, then runs the callback a test has set for it.
// The line comes before the callback, so whatever the callback sets off is traced after it: a
// Start that deactivates its object reads "A.Start", "A.OnDisable".
struct Tracer : Component {
  std::string id = "?";
  Ref<GameObject> link;  // set from a scene file, to see it resolved by Awake
  bool traceSteps = false;     // physics steps are noise except where they are the point
  std::function<void(Tracer&)> onStart, onFixedUpdate, onUpdate, onLateUpdate, onDisable, onDestroy;

  void rec(const std::string& what) { note(id + "." + what); }
  // Most tests set one callback or none, and calling an empty std::function would throw.
  static void run(std::function<void(Tracer&)>& fn, Tracer& self) {
    if (fn) fn(self);
  }

  // The target's name goes into the line, so "P.Awake->D" proves the link was already resolved
  // when Awake ran; an unresolved one would read "P.Awake".
  void Awake() override { rec(link ? "Awake->" + link->name() : "Awake"); }
  void OnEnable() override { rec("OnEnable"); }
  void Start() override {
    rec("Start");
    run(onStart, *this);
  }
  void FixedUpdate() override {
    // The flag silences the line alone; onFixedUpdate still runs, which the store write made in
    // FixedUpdate relies on.
    if (traceSteps) rec("FixedUpdate");
    run(onFixedUpdate, *this);
  }
  void Update() override {
    rec("Update");
    run(onUpdate, *this);
  }
  void LateUpdate() override {
    rec("LateUpdate");
    run(onLateUpdate, *this);
  }
  void OnDisable() override {
    rec("OnDisable");
    run(onDisable, *this);
  }
  void OnDestroy() override {
    rec("OnDestroy");
    run(onDestroy, *this);
  }

  // A scene file can set these two names and no others; the callbacks have to be set from code.
  static void reflect(Reflect<Tracer>& r) { r.field("id", &Tracer::id).field("link", &Tracer::link); }
};

// Notes each batch the world hands over, so the hand-over shows in the
// trace at the point of the frame where it happens.
class RecordingStore final : public ProfileStore {
 public:
  std::vector<Batch> batches;

 protected:
  void submit(Batch batch) override {
    std::vector<std::string> parts;
    for (auto& [key, value] : batch.upserts) parts.push_back(" +" + key);
    for (auto& key : batch.deletes) parts.push_back(" -" + key);
    // Sorting makes the line independent of the order in which the batch holds its keys. '+' sorts
    // before '-', so a batch that sets B and A and deletes C reads "store:submit +A +B -C".
    std::sort(parts.begin(), parts.end());
    std::string line = "store:submit";
    for (auto& p : parts) line += p;
    note(line);
    // The move comes last because the loops above still read the batch.
    batches.push_back(std::move(batch));
  }
};

// Points the global trace at its own vector while it lives. There is a single pointer, so two
// scopes must not overlap: the end of either would switch tracing off for both.
struct TraceScope {
  Trace trace;
  TraceScope() { gTrace = &trace; }
  ~TraceScope() { gTrace = nullptr; }
};

struct Fixture {
  TraceScope scope;  // outlives the world: teardown still traces
  Trace& trace = scope.trace;
  ManualClock clock;
  World world{clock};
  // The initializer uses the world, so this member has to stay declared after it. Members are
  // built in declaration order, whatever order the code is read in.
  RecordingStore& store = install(world);

  static RecordingStore& install(World& w) {
    auto s = std::make_shared<RecordingStore>();
    installStore(w, s);
    // The local shared_ptr ends here, so the reference stays valid through the share the world
    // holds.
    return *s;
  }
  Fixture() { world.registry().add<Tracer>("Tracer"); }

  // Set up while inactive and then activated, so Awake is traced under its id.
  Tracer& make(const std::string& id, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = parent ? parent->createChild(id) : world.createObject(id);
    // Switched off before the tracer is added, since Awake on a live object would run at once and
    // be traced as "?.Awake". Under an inactive parent the final SetActive(true) wakes nothing
    // yet; the hooks wait until the parent goes live.
    o.SetActive(false);
    Tracer& t = addTo(o, id);
    o.SetActive(active);
    return t;
  }
  // Adds a tracer to an object that is not running yet.
  Tracer& addTo(GameObject& o, const std::string& id) {
    Tracer& t = o.addComponent<Tracer>();
    t.id = id;
    return t;
  }
  void sceneFromText(const std::string& name, const std::string& json) {
    // Name and text are captured by value because the builder runs later, when the scene is
    // loaded, possibly at the end of a frame.
    world.scenes().registerScene(name, [this, json, name](Scene& s) { buildScene(Json::parse(json), s, world, name + ".json"); });
  }
  // The default of 0.02 s gives one physics step per frame, as the single FixedUpdate per frame in
  // the traces below shows.
  void frame(double dt = 0.02) { world.runFrames(1, dt); }
  void mark(const std::string& s) { trace.push_back(s); }
};

// Keeps the lines that contain `part`.
Trace only(const Trace& trace, const std::string& part) {
  // Matches anywhere in the line, so "Awake" would keep "P.Awake->D" as well as "P.Awake". The
  // order of the lines is kept.
  Trace out;
  for (auto& line : trace)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

// One row of a rule table: act drives a fresh fixture, and expected is the trace it must leave.
// Unless keep is set, that includes the lines written while act builds its objects.
struct Case {
  const char* name;
  std::function<void(Fixture&)> act;
  Trace expected;
  const char* keep = nullptr;  // compare only the lines containing this, when set
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RuleTest : public ::testing::TestWithParam<Case> {};

TEST_P(RuleTest, TracesInOrder) {
  Fixture f;
  // An ASSERT inside act returns from that lambda alone, so the comparison below still runs and
  // adds its own failure.
  GetParam().act(f);
  // Taken while the fixture is alive, so the hooks that run as the world is torn down are not part
  // of the comparison.
  Trace seen = GetParam().keep ? only(f.trace, GetParam().keep) : f.trace;
  EXPECT_EQ(seen, GetParam().expected) << GetParam().name;
}

// Test names may hold only letters, digits and underscores, so the index stands in for the
// sentence in the case name.
auto caseName = [](const auto& test) { return "case" + std::to_string(test.index); };

// Activation: parent before child ---------------------------------------------

constexpr const char* kHierarchyScene = R"({"objects": [
  {"name": "P", "components": [{"type": "Tracer", "id": "P", "link": "Q/D"}], "children": [
    {"name": "C1", "components": [{"type": "Tracer", "id": "C1"}], "children": [
      {"name": "G", "components": [{"type": "Tracer", "id": "G"}]}]},
    {"name": "C2", "components": [{"type": "Tracer", "id": "C2"}]}]},
  {"name": "Q", "components": [{"type": "Tracer", "id": "Q"}], "children": [
    {"name": "D", "active": false, "components": [{"type": "Tracer", "id": "D"}]}]}
]})";

// P holds C1 (which holds G), C2 and an inactive C3; P itself starts inactive.
GameObject& inactiveFamily(Fixture& f) {
  // C1, G and C2 are active themselves but sit below an inactive P, so building the family traces
  // nothing. C3 is switched off itself and therefore sleeps on after P wakes.
  GameObject& p = f.world.createObject("P");
  p.SetActive(false);
  f.addTo(p, "P");
  Tracer& c1 = f.make("C1", &p);
  f.make("G", &c1.gameObject());
  f.make("C2", &p);
  f.make("C3", &p, false);
  return p;
}

// The order under test is depth first: a parent's Awake and OnEnable, then the first child with
// its whole subtree, then the next child. That is why G comes before C2 in the expected traces.
const Case kActivation[] = {
    {"a scene file goes live parent first, children in order, with references resolved before the first Awake",
     [](Fixture& f) {
       f.sceneFromText("Family", kHierarchyScene);
       ASSERT_TRUE(f.world.scenes().loadNow("Family"));
       f.mark("--activate D");
       f.world.find("Q/D", true)->SetActive(true);
     },
     {"P.Awake->D", "P.OnEnable", "C1.Awake", "C1.OnEnable", "G.Awake", "G.OnEnable", "C2.Awake", "C2.OnEnable", "Q.Awake",
      "Q.OnEnable", "--activate D", "D.Awake", "D.OnEnable"}},
    {"a scene loaded at the end of a frame goes live parent first and starts in the same order",
     [](Fixture& f) {
       f.sceneFromText("Family", kHierarchyScene);
       // This only asks for the scene. The first frame ends with the load, so its trace holds
       // Awake and OnEnable; Start and the updates appear in the second frame, in the same order
       // as the Awakes.
       f.world.scenes().LoadScene("Family");
       f.mark("--frame");
       f.frame();
       f.mark("--frame");
       f.frame();
     },
     {"--frame", "P.Awake->D", "P.OnEnable", "C1.Awake", "C1.OnEnable", "G.Awake", "G.OnEnable", "C2.Awake", "C2.OnEnable", "Q.Awake",
      "Q.OnEnable", "--frame", "P.Start", "C1.Start", "G.Start", "C2.Start", "Q.Start", "P.Update", "C1.Update", "G.Update", "C2.Update",
      "Q.Update", "P.LateUpdate", "C1.LateUpdate", "G.LateUpdate", "C2.LateUpdate", "Q.LateUpdate"}},
    {"activating an inactive parent wakes it before its children, depth first, and skips an inactive child",
     [](Fixture& f) {
       GameObject& p = inactiveFamily(f);
       f.mark("--activate P");
       p.SetActive(true);
       f.mark("--activate C3");
       p.find("C3")->SetActive(true);
     },
     {"--activate P", "P.Awake", "P.OnEnable", "C1.Awake", "C1.OnEnable", "G.Awake", "G.OnEnable", "C2.Awake", "C2.OnEnable",
      "--activate C3", "C3.Awake", "C3.OnEnable"}},
    {"activating a parent again enables it before its children; deactivating walks parent first too",
     [](Fixture& f) {
       GameObject& p = inactiveFamily(f);
       p.SetActive(true);
       // Lets the family start before the trace is cleared. What follows is then a second
       // activation, which must enable the objects again without another Awake or Start.
       f.frame();
       f.trace.clear();
       p.SetActive(false);
       f.mark("--activate P");
       p.SetActive(true);
     },
     {"P.OnDisable", "C1.OnDisable", "G.OnDisable", "C2.OnDisable", "--activate P", "P.OnEnable", "C1.OnEnable", "G.OnEnable",
      "C2.OnEnable"}},
    {"an object's components wake in the order they were added, all before its children",
     [](Fixture& f) {
       GameObject& p = f.world.createObject("P");
       p.SetActive(false);
       f.addTo(p, "P1");
       // Created between the two components, so a walk in plain creation order would wake C before
       // P2 and fail.
       f.make("C", &p);
       f.addTo(p, "P2");
       p.SetActive(true);
     },
     {"P1.Awake", "P2.Awake", "C.Awake"},
     "Awake"},
    {"an object's components are enabled in the order they were added, all before its children",
     [](Fixture& f) {
       GameObject& p = f.world.createObject("P");
       p.SetActive(false);
       f.addTo(p, "P1");
       f.make("C", &p);
       f.addTo(p, "P2");
       p.SetActive(true);
     },
     {"P1.OnEnable", "P2.OnEnable", "C.OnEnable"},
     "OnEnable"},
};

INSTANTIATE_TEST_SUITE_P(ParentBeforeChild, RuleTest, ::testing::ValuesIn(kActivation), caseName);

// One frame, in order --------------------------------------------------------

Sequence waitThenNextFrame(std::string id) {
  // The id is taken by value because the coroutine keeps its own copy of it across the waits; a
  // reference could outlive the string it names.
  co_await WaitSeconds(0.02);
  note("seq:" + id);
  co_await NextFrame();
  note("seq:" + id + "-next-frame");
}

Sequence afterPhysicsStep() {
  // Started in Start, which runs before physics, so it resumes after the step of that same frame
  // and still ahead of Update.
  co_await NextPhysicsStep();
  note("seq:after-step");
}

// Follows three frames of 0.02 s through two tracers. Start runs at game time 0.02, so the timed
// sequence and the call come due in the second frame and the NextFrame wait ends in the third. The
// physics wait ends in the first.
TEST(FrameOrder, StartPhysicsUpdateThenSequencesAndCallsThenLateUpdateThenEndOfFrame) {
  Fixture f;
  // Hooks on the Input and Audio phases bracket the frame in the trace. The store's line is
  // expected after "frame:end", which places the hand-over behind the Audio phase.
  f.world.addPhaseHook(Phase::Input, [&f] { f.mark("frame:begin"); });
  f.world.addPhaseHook(Phase::Audio, [&f] { f.mark("frame:end"); });
  Tracer& a = f.make("A");
  Tracer& b = f.make("B");
  a.traceSteps = true;
  // Scheduled in Start (game time 0.02), both due at 0.04; the call first, to
  // show sequences still run ahead of calls.
  a.onStart = [](Tracer& self) {
    self.Invoke(0.02, [] { note("call:A"); });
    self.StartSequence(waitThenNextFrame("A"));
    self.StartSequence(afterPhysicsStep());
  };
  int writes = 0;
  // The value changes each frame, so there is something to hand over at the end of all three.
  b.onUpdate = [&writes](Tracer& self) { self.world().store().SetInt("Frames", ++writes); };
  // Drops the Awake and OnEnable lines that make() has just caused.
  f.trace.clear();

  for (int i = 0; i < 3; ++i) {
    f.mark("--frame");
    f.frame(0.02);
  }
  Trace expected = {
      "--frame", "frame:begin", "A.Start", "B.Start", "A.FixedUpdate", "seq:after-step", "A.Update", "B.Update", "A.LateUpdate",
      "B.LateUpdate", "frame:end", "store:submit +Frames",
      "--frame", "frame:begin", "A.FixedUpdate", "A.Update", "B.Update", "seq:A", "call:A", "A.LateUpdate", "B.LateUpdate", "frame:end",
      "store:submit +Frames",
      "--frame", "frame:begin", "A.FixedUpdate", "A.Update", "B.Update", "seq:A-next-frame", "A.LateUpdate", "B.LateUpdate",
      "frame:end", "store:submit +Frames"};
  EXPECT_EQ(f.trace, expected);
}

// Deactivated in its own Start ------------------------------------------------

// A.Start deactivates A's object; the act then goes on from there.
Tracer& hidesInStart(Fixture& f, std::function<void(Tracer&)> alsoInStart = nullptr) {
  // Steps are traced too, so a FixedUpdate that still reached the hidden component would show as
  // an extra line. The optional callback runs after the object has gone inactive, but still inside
  // Start.
  Tracer& a = f.make("A");
  a.traceSteps = true;
  a.onStart = [alsoInStart](Tracer& self) {
    // OnDisable runs inside this call, before Start has returned, hence "A.OnDisable" directly
    // after "A.Start".
    self.gameObject().SetActive(false);
    if (alsoInStart) alsoInStart(self);
  };
  return a;
}

void framesThenMark(Fixture& f, int n, const char* mark) {
  for (int i = 0; i < n; ++i) f.frame();
  f.mark(mark);
}

// The traces share one rule: a component switched off in its own Start gets no update in that
// frame or later ones while it stays off. Its OnDisable has already run, so destroying it then
// brings OnDestroy alone.
const Case kHiddenInStart[] = {
    {"never updated, and destroyed later with OnDestroy as its last hook",
     [](Fixture& f) {
       Tracer& a = hidesInStart(f);
       framesThenMark(f, 3, "--destroy");
       f.world.destroy(&a.gameObject());
       framesThenMark(f, 3, "--after");
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "--destroy", "A.OnDestroy", "--after"}},
    {"destroyed from inside that same Start",
     [](Fixture& f) {
       hidesInStart(f, [&f](Tracer& self) { f.world.destroy(&self.gameObject()); });
       framesThenMark(f, 3, "--after");
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnDestroy", "--after"}},
    {"only its component destroyed later; the object stays",
     [](Fixture& f) {
       Tracer& a = hidesInStart(f);
       framesThenMark(f, 2, "--destroy");
       // Fetched before the destroy, because the tracer is gone after the next frame while its
       // object lives on.
       GameObject& o = a.gameObject();
       f.world.destroy(&a);
       framesThenMark(f, 1, "--activate");
       o.SetActive(true);
       // The count is an argument, so it is read before these two frames run: the component must
       // have gone during the single frame above. The frames then show that the reactivated object
       // calls no more hooks.
       framesThenMark(f, 2, o.componentCount() == 0 ? "--no components left" : "--component still there");
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "--destroy", "A.OnDestroy", "--activate", "--no components left"}},
    {"its sequence stops there; its pending delayed call ends with the destroy",
     [](Fixture& f) {
       Tracer& a = f.make("A");
       a.onStart = [](Tracer& self) {
         // Scheduled at game time 0.02 and due at 0.52. The three short frames reach 0.06 and the
         // two long ones below reach 0.66, so a call that survived the destroy would leave a
         // "call" line.
         self.Invoke(0.5, [] { note("call"); });
         self.StartSequence(waitThenNextFrame("A"));
         self.gameObject().SetActive(false);
       };
       framesThenMark(f, 3, "--destroy");
       f.world.destroy(&a.gameObject());
       f.frame(0.3);
       f.frame(0.3);
       f.mark("--after");
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "--destroy", "A.OnDestroy", "--after"}},
    {"a second component of the object, not started yet, does not start while the object is inactive",
     [](Fixture& f) {
       GameObject& o = f.world.createObject("O");
       o.SetActive(false);
       Tracer& a = f.addTo(o, "A");
       f.addTo(o, "B");
       // A starts first and takes the whole object down with it, so B gets OnDisable and later
       // OnDestroy without ever having had a Start.
       a.onStart = [](Tracer& self) { self.gameObject().SetActive(false); };
       o.SetActive(true);
       framesThenMark(f, 2, "--destroy");
       f.world.destroy(&o);
       framesThenMark(f, 2, "--after");
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "A.OnDisable", "B.OnDisable", "--destroy", "A.OnDestroy",
      "B.OnDestroy", "--after"}},
    {"activated again later: not started twice, updated from the next frame, then destroyed at that frame's end",
     [](Fixture& f) {
       GameObject& o = f.world.createObject("O");
       o.SetActive(false);
       Tracer& a = f.addTo(o, "A");
       f.addTo(o, "B");
       a.onStart = [](Tracer& self) { self.gameObject().SetActive(false); };
       o.SetActive(true);
       framesThenMark(f, 2, "--activate");
       // B has its first Start now, while A, already started, goes straight to Update.
       o.SetActive(true);
       framesThenMark(f, 1, "--destroy");
       // Asked for between frames, the destroy still lets the object have one more full frame. At
       // the end of it both components get OnDisable before either gets OnDestroy.
       f.world.destroy(&o);
       framesThenMark(f, 2, "--after");
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "A.OnDisable", "B.OnDisable", "--activate", "A.OnEnable",
      "B.OnEnable", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "--destroy", "A.Update", "B.Update",
      "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy", "--after"}},
    {"disabling only itself in Start keeps it from being updated too",
     [](Fixture& f) {
       Tracer& a = f.make("A");
       // Switches off the component and leaves the object active, unlike the cases above.
       a.onStart = [](Tracer& self) { self.setEnabled(false); };
       framesThenMark(f, 2, "--destroy");
       f.world.destroy(&a.gameObject());
       framesThenMark(f, 2, "--after");
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "--destroy", "A.OnDestroy", "--after"}},
};

INSTANTIATE_TEST_SUITE_P(DeactivatedInStart, RuleTest, ::testing::ValuesIn(kHiddenInStart), caseName);

// Delayed calls and the time scale ----------------------------------------------

struct ScaledFrame {
  float scale;
  double seconds;  // real seconds of the frame
};

struct ScaleCase {
  const char* name;
  double delay;
  // Two frames run first when this is 2, so a case can schedule its call in the middle of a
  // freeze.
  size_t scheduleBefore;  // the call is made just before this frame
  std::vector<ScaledFrame> frames;
  int runsInFrame;  // index into frames, -1 for never
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

std::vector<ScaledFrame> repeat(ScaledFrame f, int n) { return std::vector<ScaledFrame>(static_cast<size_t>(n), f); }
// Chains runs of frames into one list; runsInFrame counts across the whole list, not within a
// part.
std::vector<ScaledFrame> join(std::vector<std::vector<ScaledFrame>> parts) {
  std::vector<ScaledFrame> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DelayedCallTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DelayedCallTimeScale, RunsOnceItsGameTimeHasPassed) {
  const ScaleCase& c = GetParam();
  Fixture f;
  Tracer& a = f.make("A");
  int ranIn = -1, runs = 0;
  size_t current = 0;
  // The callback holds current by reference, so it records the index of the frame being run when
  // the call fires.
  for (current = 0; current < c.frames.size(); ++current) {
    if (current == c.scheduleBefore)
      a.Invoke(c.delay, [&] {
        ranIn = static_cast<int>(current);
        ++runs;
      });
    f.world.time().setTimeScale(c.frames[current].scale);
    f.frame(c.frames[current].seconds);
  }
  EXPECT_EQ(ranIn, c.runsInFrame) << c.name;
  // Counting the runs as well catches a call that fires again in a later frame, which ranIn alone
  // would merely report as a different index.
  EXPECT_EQ(runs, c.runsInFrame < 0 ? 0 : 1) << c.name;
}

// Game time per frame is scale times seconds. In the third case frames 0 to 2 give 0.06 s, 3 to 7
// give nothing, and 8 and 9 add the missing 0.04 s, so it runs in 9. In the fourth, the call is
// made before frame 3; frames 5 to 7 give 0.06 s, the first total past 0.05, so it runs in 7. At
// half speed each frame gives 0.01 s, and the tenth, index 9, completes 0.1.
const ScaleCase kScaleCases[] = {
    {"frozen at time scale 0 however much real time passes", 0.1, 0, repeat({0, 0.3}, 20), -1},
    {"frozen, then back at 1: runs once the whole delay of game time has passed", 0.1, 0,
     join({repeat({0, 0.3}, 5), repeat({1, 0.02}, 6)}), 9},
    {"part of the delay before the freeze counts; the rest after it", 0.1, 0,
     join({repeat({1, 0.02}, 3), repeat({0, 0.3}, 5), repeat({1, 0.02}, 3)}), 9},
    {"made while frozen: counts from when game time moves again", 0.05, 3,
     join({repeat({1, 0.02}, 2), repeat({0, 0.3}, 3), repeat({1, 0.02}, 4)}), 7},
    {"at half speed the same delay takes twice the real time", 0.1, 0, repeat({0.5f, 0.02}, 12), 9},
};

INSTANTIATE_TEST_SUITE_P(Engine, DelayedCallTimeScale, ::testing::ValuesIn(kScaleCases), caseName);

// Delayed calls due in one frame ------------------------------------------------

struct Planned {
  double advanceFirst;  // a frame of this many seconds before scheduling (0: none)
  int owner;            // 0 or 1
  double delay;
  // Has to contain "call:", since the test filters the trace by that text.
  const char* label;
};

struct OrderCase {
  const char* name;
  std::vector<Planned> plan;
  double lastFrame;  // makes every call due
  Trace expected;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DelayedCallOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DelayedCallOrder, EarliestDueFirst) {
  const OrderCase& c = GetParam();
  Fixture f;
  Tracer* owners[2] = {&f.make("A"), &f.make("B")};
  // Gets Start out of the way, so both owners are already running when the calls are scheduled.
  f.frame();
  f.trace.clear();
  for (const Planned& p : c.plan) {
    if (p.advanceFirst > 0) f.frame(p.advanceFirst);
    std::string label = p.label;
    owners[p.owner]->Invoke(p.delay, [label] { note(label); });
  }
  // A call that fired too early, during an advanceFirst frame, is wiped here and then missed in
  // the comparison, so it still fails the test.
  f.trace.clear();  // only the last frame's calls matter
  f.frame(c.lastFrame);
  EXPECT_EQ(only(f.trace, "call:"), c.expected) << c.name;
}

// In the third case, counting from the first Invoke, that call is due at 0.09. The second is made
// at 0.04 and due at 0.06. The last frame ends at 0.10, past both, so the due times decide the
// order and not the order of scheduling.
const OrderCase kOrderCases[] = {
    {"one owner, scheduled latest-due first", {{0, 0, 0.05, "call:c"}, {0, 0, 0.03, "call:b"}, {0, 0, 0.01, "call:a"}}, 0.1,
     {"call:a", "call:b", "call:c"}},
    {"owners' update order does not matter", {{0, 1, 0.04, "call:B-late"}, {0, 0, 0.02, "call:A-early"}, {0, 1, 0.01, "call:B-first"}}, 0.1,
     {"call:B-first", "call:A-early", "call:B-late"}},
    {"scheduled later but due sooner runs first", {{0, 0, 0.09, "call:scheduled-first"}, {0.04, 1, 0.02, "call:scheduled-second"}}, 0.06,
     {"call:scheduled-second", "call:scheduled-first"}},
    {"a call with no delay is due at once and goes ahead of delayed ones", {{0, 0, 0.03, "call:delayed"}, {0, 1, 0, "call:now"}}, 0.05,
     {"call:now", "call:delayed"}},
};

INSTANTIATE_TEST_SUITE_P(Engine, DelayedCallOrder, ::testing::ValuesIn(kOrderCases), caseName);

// A store write reaches the store at the end of its frame -------------------------

// Arms one write of "Saved" (or its delete) somewhere in the next frame.
struct WriteCase {
  const char* name;
  // Gets the fixture, a tracer that has already started, and the write to place. The write has to
  // run within the one frame that follows.
  std::function<void(Fixture&, Tracer&, std::function<void()>)> arm;
  bool isDelete = false;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class StoreWrite : public ::testing::TestWithParam<WriteCase> {};

// Arms a single write, runs one frame and checks that the store got it as that frame's last act,
// in one batch. The same checks serve all the places a write can come from, including the teardown
// at the end of the frame.
TEST_P(StoreWrite, IsHandedOverAtTheEndOfThatFrame) {
  const WriteCase& c = GetParam();
  Fixture f;
  f.world.addPhaseHook(Phase::Audio, [&f] { f.mark("frame:end"); });
  // An empty scene for the case that switches scenes.
  f.world.scenes().registerScene("Other", [](Scene&) {});
  Tracer& w = f.make("W");
  // Stores a first value and lets it be handed over, so the delete has a key to remove and the
  // later 7 is a change. The batch and the trace are then cleared, leaving nothing but the armed
  // write to count.
  f.world.store().SetInt("Saved", 1);
  f.frame();
  ASSERT_EQ(f.store.batches.size(), 1u);
  f.store.batches.clear();
  f.trace.clear();
  const uint64_t before = f.world.store().submittedSequence();

  auto done = std::make_shared<bool>(false);  // the hooks holding `write` may outlive this scope
  auto write = [&f, done, isDelete = c.isDelete] {
    // The flag is shared by all copies of the lambda, so a hook that fires more than once still
    // writes once.
    if (*done) return;
    *done = true;
    f.mark("write");
    if (isDelete)
      f.world.store().DeleteKey("Saved");
    else
      f.world.store().SetInt("Saved", 7);
  };
  c.arm(f, w, write);
  f.frame(0.02);

  // Without this, a hook that never ran would surface only as a missing batch, which looks like a
  // store failure.
  ASSERT_TRUE(*done) << c.name;
  const std::string submit = c.isDelete ? "store:submit -Saved" : "store:submit +Saved";
  ASSERT_FALSE(f.trace.empty());
  EXPECT_EQ(f.trace.back(), submit) << c.name;
  // A line that is absent gives the trace's size, which is greater than last, so the checks below
  // fail for a missing line as well as for a late one.
  auto at = [&f](const std::string& line) { return std::find(f.trace.begin(), f.trace.end(), line) - f.trace.begin(); };
  const auto last = static_cast<std::ptrdiff_t>(f.trace.size()) - 1;
  EXPECT_LT(at("write"), last) << c.name;
  EXPECT_LT(at("frame:end"), last) << c.name << ": handed over before the frame's end";
  EXPECT_EQ(std::count(f.trace.begin(), f.trace.end(), submit), 1) << c.name;
  // Exactly one more: a write split over two batches, or an extra empty one, would raise the
  // number further.
  EXPECT_EQ(f.world.store().submittedSequence(), before + 1) << c.name;
  EXPECT_EQ(f.world.store().pendingChanges(), 0u) << c.name;
  ASSERT_EQ(f.store.batches.size(), 1u) << c.name;
  EXPECT_EQ(f.store.batches[0].sequence, before + 1) << c.name;
}

Sequence writeAfterWait(std::function<void()> write) {
  // Shorter than the 0.02 s frame, so the sequence resumes inside the one frame the test runs.
  co_await WaitSeconds(0.01);
  write();
}

// Each entry places the write in another part of the frame. The last two write while objects are
// being torn down, so the hand-over has to come after the destroys and the scene switch.
const WriteCase kWriteCases[] = {
    {"in Update", [](Fixture&, Tracer& w, std::function<void()> write) { w.onUpdate = [write](Tracer&) { write(); }; }},
    {"a delete in Update", [](Fixture&, Tracer& w, std::function<void()> write) { w.onUpdate = [write](Tracer&) { write(); }; }, true},
    {"in LateUpdate", [](Fixture&, Tracer& w, std::function<void()> write) { w.onLateUpdate = [write](Tracer&) { write(); }; }},
    {"in FixedUpdate", [](Fixture&, Tracer& w, std::function<void()> write) { w.onFixedUpdate = [write](Tracer&) { write(); }; }},
    {"in Start of a component made live since the last frame",
     [](Fixture& f, Tracer&, std::function<void()> write) {
       // W started during the warm-up frame and will not start again, so this case needs a new
       // object. The callback is set while it is inactive, before the engine can call Start.
       GameObject& o = f.world.createObject("New");
       o.SetActive(false);
       f.addTo(o, "New").onStart = [write](Tracer&) { write(); };
       o.SetActive(true);
     }},
    {"in a delayed call", [](Fixture&, Tracer& w, std::function<void()> write) { w.Invoke(0.01, write); }},
    {"in a timed sequence", [](Fixture&, Tracer& w, std::function<void()> write) { w.StartSequence(writeAfterWait(write)); }},
    {"in a frame-end listener", [](Fixture& f, Tracer&, std::function<void()> write) { f.world.addPhaseHook(Phase::Audio, write); }},
    {"in OnDestroy of an object destroyed in Update",
     [](Fixture& f, Tracer& w, std::function<void()> write) {
       w.onDestroy = [write](Tracer&) { write(); };
       w.onUpdate = [&f](Tracer& self) { f.world.destroy(&self.gameObject()); };
     }},
    {"in OnDisable while a scene switch asked for in Update tears the scene down",
     [](Fixture& f, Tracer& w, std::function<void()> write) {
       w.onDisable = [write](Tracer&) { write(); };
       w.onUpdate = [&f](Tracer&) { f.world.scenes().LoadScene("Other"); };
     }},
};

INSTANTIATE_TEST_SUITE_P(Engine, StoreWrite, ::testing::ValuesIn(kWriteCases), caseName);

// The same frame hand-over into a real profile file: after the frame nothing is
// left pending, and the value is in the file once the world closes.
TEST(StoreWriteToFile, AWriteInUpdateIsCommittedThatFrameAndReadBackFromTheFile) {
  // mkdtemp replaces the six X characters in place, so this must be a writable array rather than a
  // pointer to a literal.
  char dirPattern[] = "/tmp/kx-frame-rules-XXXXXX";
  ASSERT_NE(mkdtemp(dirPattern), nullptr);
  const std::filesystem::path dir = dirPattern;
  const std::string path = (dir / "profile.sqlite").string();
  // Declared outside the blocks because both stores are given its address and it has to outlive
  // them.
  Log storeLog;
  {
    // The block ends the world, and with it the world's hold on the store, before the file is
    // opened again below.
    ManualClock clock;
    World world(clock);
    installStore(world, openSqliteStore(path, &storeLog));
    world.registry().add<Tracer>("Tracer");
    GameObject& o = world.createObject("W");
    Tracer& w = o.addComponent<Tracer>();
    // Lets the component start first, so that the sequence number read next is a baseline for the
    // armed write alone.
    world.runFrames(1, 0.02);
    const uint64_t before = world.store().submittedSequence();
    bool written = false;
    w.onUpdate = [&written](Tracer& self) {
      if (written) return;
      written = true;
      self.world().store().SetInt("Saved", 7);
    };
    world.runFrames(1, 0.02);
    EXPECT_EQ(world.store().submittedSequence(), before + 1);
    EXPECT_EQ(world.store().pendingChanges(), 0u);
  }
  {
    auto reopened = openSqliteStore(path, &storeLog);
    // The fallback of -1 tells a key missing from the file apart from the stored 7.
    EXPECT_EQ(reopened->GetInt("Saved", -1), 7);
  }
  // With an error code, a failed cleanup is ignored instead of throwing out of the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
