// The engine's lifecycle and scheduling rules, case by case: each case acts
// on a small world and lists the hook calls it must see, in order.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

using namespace platform;

namespace {

using Events = std::vector<std::string>;

// Runs small scenes on a manual clock and compares the exact order of hook calls with a written
// list. Recorder appends "id.Hook" to a shared event list from each hook, and its callbacks let a
// case act from inside Start or Update. Fixture owns the list, the clock and the world, and also
// takes free notes, which mark frame borders between the hooks. Each entry of the case table gets
// a fresh Fixture, acts on it and is judged by the whole list. The later tests use the same
// Fixture for templates, lookups, messages and references, and check results directly.
struct Recorder : Component {
  Events* events = nullptr;
  std::string id = "?";
  Ref<GameObject> link;  // a reference, to check template copies
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onStart;

  // Without an event list the recorder stays silent; cases set events to null to keep an object's
  // hooks out of the expected list.
  void rec(const char* what) {
    if (events) events->push_back(id + "." + what);
  }
  void Awake() override { rec("Awake"); }
  void OnEnable() override { rec("OnEnable"); }
  void Start() override {
    rec("Start");
    if (onStart) onStart(*this);
  }
  bool recordSteps = false;  // physics steps are noise except where they are the point
  void FixedUpdate() override {
    if (recordSteps) rec("FixedUpdate");
  }
  // The hook is recorded before the callback runs, so whatever the callback causes is listed after
  // this object's "Update".
  void Update() override {
    rec("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { rec("LateUpdate"); }
  void OnDisable() override { rec("OnDisable"); }
  void OnDestroy() override { rec("OnDestroy"); }

  // Only id and link are listed as fields; the event list and the callbacks are not.
  static void reflect(Reflect<Recorder>& r) { r.field("id", &Recorder::id).field("link", &Recorder::link); }
};

struct Idle : Component {};

struct Fixture {
  Events events;  // outlives the world: teardown still records
  ManualClock clock;
  World world{clock};

  Fixture() { world.registry().add<Recorder>("Recorder"); }

  // Configured while inactive, then activated, so Awake is recorded too.
  Recorder& make(const std::string& id, GameObject* parent = nullptr, bool active = true) {
    // The id serves both as the object's name for lookups and as the prefix of its events.
    GameObject& o = parent ? parent->createChild(id) : world.createObject(id);
    o.SetActive(false);
    Recorder& r = o.addComponent<Recorder>();
    r.events = &events;
    r.id = id;
    // With active false the object stays asleep, and Awake and OnEnable are recorded only when a
    // case activates it later.
    o.SetActive(active);
    return r;
  }
  // The default of 0.02 s gives one physics step per frame, as the first case shows.
  void frame(double dt = 0.02) { world.runFrames(1, dt); }
  void note(const std::string& s) { events.push_back(s); }
};

// The first part runs before StartSequence returns: "seq:begin" is listed ahead of an OnDisable
// caused by the very next statement. The fixture is held by reference across the waits, so it must
// outlive the sequence.
Sequence blinkSequence(Fixture& f, bool realTime) {
  f.note("seq:begin");
  if (realTime)
    co_await WaitRealSeconds(0.1);
  else
    co_await WaitSeconds(0.1);
  f.note("seq:after-wait");
  co_await NextFrame();
  f.note("seq:next-frame");
}

// Resumes after the FixedUpdate hooks of the next physics step and before the step that follows,
// even when both fall in one frame.
Sequence physicsSequence(Fixture& f) {
  co_await NextPhysicsStep();
  f.note("seq:after-step");
}

// The expected list is compared in full, so an extra hook call fails a case just as a missing one
// does.
struct Case {
  const char* name;
  std::function<void(Fixture&)> act;
  Events expected;
};

// The hooks of the setup count as well, unless a case clears the events after building its
// objects.
const Case kCases[] = {
    {"hooks run in order: Awake and OnEnable at once, then Start before the first frame's updates",
     [](Fixture& f) {
       f.make("A").recordSteps = true;
       f.note("--frame");
       f.frame(0.02);
       f.note("--frame");
       f.frame(0.02);
     },
     {"A.Awake", "A.OnEnable", "--frame", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "--frame", "A.FixedUpdate",
      "A.Update", "A.LateUpdate"}},
    {"an inactive parent keeps its children from waking; activation reaches all descendants",
     [](Fixture& f) {
       GameObject& parent = f.world.createObject("P");
       parent.SetActive(false);
       // make switches the child itself on, but the parent is still inactive, so nothing is
       // recorded before "--activate".
       f.make("C", &parent);
       f.note("--activate");
       parent.SetActive(true);
       f.note("--deactivate");
       // Switched off again before any frame has run, so the frame below brings neither Start nor
       // Update.
       parent.SetActive(false);
       f.frame();
     },
     {"--activate", "C.Awake", "C.OnEnable", "--deactivate", "C.OnDisable"}},
    {"deactivating an object mid-frame stops its updates from that moment on",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       Recorder& b = f.make("B");
       f.frame(0.01);
       // A is updated before B, so B is switched off ahead of its own turn: OnDisable comes
       // straight after "A.Update", and B gets neither Update nor LateUpdate in that frame.
       a.onUpdate = [&b](Recorder&) { b.gameObject().SetActive(false); };
       f.note("--frame");
       f.frame(0.01);
     },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
      "--frame", "A.Update", "B.OnDisable", "A.LateUpdate"}},
    {"an object activated mid-frame is first updated in the next frame",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       // Made inactive, so B leaves no trace in the first frame.
       Recorder& b = f.make("B", nullptr, false);
       f.frame(0.01);
       a.onUpdate = [&b](Recorder& self) {
         b.gameObject().SetActive(true);
         self.onUpdate = nullptr;
       };
       f.note("--frame");
       // B wakes in the middle of A's Update, with Awake and OnEnable at once, but it is left out
       // of the rest of the frame, LateUpdate included. Its Start comes at the head of the next
       // frame.
       f.frame(0.01);
       f.note("--frame");
       f.frame(0.01);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "--frame", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate",
      "--frame", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
    {"a delayed call survives deactivation and runs after its game time",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       f.events.clear();
       // Game time reaches 0.02, 0.04 and 0.06 after the three frames, so a call due at 0.05 runs
       // in the third, before "--0.06" is noted.
       a.Invoke(0.05, [&f] { f.note("call"); });
       // Switched off before the first frame, so the list holds OnDisable but no Start.
       a.gameObject().SetActive(false);
       f.frame(0.02);
       f.note("--0.02");
       f.frame(0.02);
       f.note("--0.04");
       f.frame(0.02);
       f.note("--0.06");
     },
     {"A.OnDisable", "--0.02", "--0.04", "call", "--0.06"}},
    {"a delayed call ends with its owner's destruction",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       f.events.clear();
       a.Invoke(0.05, [&f] { f.note("call"); });
       // Destruction waits for the end of the frame, so the object still gets its Start, Update
       // and LateUpdate in the next one.
       f.world.destroy(&a.gameObject());
       f.frame(0.02);
       // This frame carries game time past the 0.05 s of the call, which must stay silent.
       f.frame(0.1);
     },
     {"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
    {"a timed sequence stops when its object is deactivated",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       f.events.clear();
       a.StartSequence(blinkSequence(f, false));
       // Only 0.05 of the 0.1 s wait has passed, so the sequence is still pending when its object
       // is switched off.
       f.frame(0.05);
       f.events.clear();
       a.gameObject().SetActive(false);
       // Activating the object again does not revive the sequence: 0.2 s more go by without
       // "seq:after-wait".
       a.gameObject().SetActive(true);
       f.frame(0.1);
       f.frame(0.1);
     },
     {"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}},
    {"deactivating one object stops its own sequences and no other object's",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       Recorder& b = f.make("B");
       // Both recorders are silenced, so the list holds nothing but the notes of the sequences.
       a.events = b.events = nullptr;
       f.events.clear();
       // A's two sequences are started on either side of B's, so stopping A must take out the
       // first and the third and leave the middle one.
       a.StartSequence(blinkSequence(f, false));
       b.StartSequence(blinkSequence(f, false));
       a.StartSequence(blinkSequence(f, false));
       f.frame(0.05);
       a.gameObject().SetActive(false);
       // B has now waited 0.05 + 0.1 s, past its 0.1 s, and passes NextFrame in the frame after.
       f.frame(0.1);
       f.frame(0.1);
     },
     {"seq:begin", "seq:begin", "seq:begin", "seq:after-wait", "seq:next-frame"}},
    {"a timed sequence runs on while only its component is disabled",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       f.events.clear();
       a.StartSequence(blinkSequence(f, false));
       // Disables the component and leaves its object active, which is what sets this case apart
       // from the ones above.
       a.setEnabled(false);
       f.frame(0.1);
       f.frame(0.1);
     },
     {"seq:begin", "A.OnDisable", "seq:after-wait", "seq:next-frame"}},
    {"at time scale 0 a real-time wait runs on and a game-time wait does not",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       Recorder& b = f.make("B");
       a.events = b.events = nullptr;
       f.events.clear();
       f.world.time().setTimeScale(0);
       a.StartSequence(blinkSequence(f, true));
       b.StartSequence(blinkSequence(f, false));
       // The frame lasts 0.2 s in real time and 0 s in game time, so the real-time wait of 0.1 s
       // is over and the other has not moved.
       f.frame(0.2);
       f.frame(0.2);
       f.note("--later");
       // Even 5 s of real time add nothing for the game-time wait, hence no note after "--later".
       f.frame(5);
     },
     {"seq:begin", "seq:begin", "seq:after-wait", "seq:next-frame", "--later"}},
    {"no physics steps at time scale 0; a frame of 0.05 s at scale 1 takes two",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       a.recordSteps = true;
       // Gets Start out of the way, so the list after the clearing holds plain frames.
       f.frame(0.001);
       f.events.clear();
       f.world.time().setTimeScale(0);
       a.StartSequence(physicsSequence(f));
       // Half a second at scale 0 still brings Update and LateUpdate but no physics step, and the
       // sequence stays parked at its wait.
       f.frame(0.5);
       f.note("--scale 1");
       f.world.time().setTimeScale(1);
       // Both steps run ahead of Update, and the sequence resumes between them.
       f.frame(0.05);
     },
     {"A.Update", "A.LateUpdate", "--scale 1", "A.FixedUpdate", "seq:after-step", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
    {"a scene switch waits for the end of the frame; survivors stay",
     [](Fixture& f) {
       // The recorder gets its list and id after addComponent and still reports "N.Awake", so the
       // objects of a scene wake only once this builder has filled them in.
       f.world.scenes().registerScene("Next", [&f](Scene& s) {
         Recorder& n = s.createObject("N").addComponent<Recorder>();
         n.events = &f.events;
         n.id = "N";
       });
       Recorder& a = f.make("A");
       Recorder& keep = f.make("Keep");
       // Its hooks are kept out of the list; its survival is checked by name below.
       keep.events = nullptr;
       f.world.dontDestroyOnLoad(&keep.gameObject());
       f.frame(0.01);
       f.events.clear();
       // Called from inside Update, yet A's LateUpdate still runs. Then A is torn down and N woken
       // in the same frame, and N starts in the next.
       a.onUpdate = [&f](Recorder&) { f.world.scenes().LoadScene("Next"); };
       f.frame(0.01);
       f.note(f.world.scenes().activeSceneName());
       f.note(f.world.find("Keep") ? "kept" : "lost");
       f.frame(0.01);
     },
     {"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy", "N.Awake", "N.OnEnable", "Next", "kept", "N.Start", "N.Update",
      "N.LateUpdate"}},
    {"destroy is deferred to the end of the frame and reaches descendants",
     [](Fixture& f) {
       Recorder& a = f.make("A");
       f.make("Child", &a.gameObject());
       f.frame(0.01);
       f.events.clear();
       // The child is not destroyed by name and still finishes the frame. At the end both objects
       // get OnDisable before either gets OnDestroy.
       a.onUpdate = [&f](Recorder& self) { f.world.destroy(&self.gameObject()); };
       f.frame(0.01);
       f.note(f.world.find("A") ? "still there" : "gone");
     },
     {"A.Update", "Child.Update", "A.LateUpdate", "Child.LateUpdate", "A.OnDisable", "Child.OnDisable", "A.OnDestroy",
      "Child.OnDestroy", "gone"}},
};

class Lifecycle : public ::testing::TestWithParam<Case> {};

TEST_P(Lifecycle, SeesTheHooksInOrder) {
  // A fresh world for each case, so no object, timer or time scale carries over to the next.
  Fixture f;
  GetParam().act(f);
  EXPECT_EQ(f.events, GetParam().expected) << GetParam().name;
}

// Each case is named after its text, so a failure and --gtest_filter speak of
// the rule ("a_delayed_call_ends_with_its_owner_s_destruction").
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  // Each run of characters that are not letters or digits becomes one underscore, with none at
  // either end: "scale 0; a frame of 0.05 s" turns into "scale_0_a_frame_of_0_05_s". GoogleTest
  // needs such names to be unique, so two case texts must not differ in punctuation alone.
  std::string out;
  for (const char* c = info.param.name; *c; ++c) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

INSTANTIATE_TEST_SUITE_P(Engine, Lifecycle, ::testing::ValuesIn(kCases), caseName);

TEST(Templates, CopyRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
  Fixture f;
  GameObject outside("Outside");
  auto tmpl = std::make_unique<GameObject>("Car");
  GameObject& wheel = tmpl->createChild("Wheel");
  Recorder& r = tmpl->addComponent<Recorder>();
  // One link points inside the tree that will be copied and the other, set below, points outside
  // it; the two must be treated differently.
  r.link = &wheel;
  Recorder& w = wheel.addComponent<Recorder>();
  w.link = &outside;
  w.id = "wheel";
  // Moving the unique_ptr moves ownership and not the object, so the address of wheel can still be
  // compared afterwards.
  const GameObject& stored = f.world.templates().add("car", std::move(tmpl));

  GameObject& copy = f.world.instantiate(stored, Vec3(1, 2, 3), identityRotation());
  auto* copyRec = copy.getComponent<Recorder>();
  ASSERT_NE(copyRec, nullptr);
  EXPECT_EQ(copyRec->link, copy.find("Wheel"));
  EXPECT_NE(copyRec->link, &wheel);
  // The target is not part of the template, so there is nothing to remap and the copy keeps the
  // same link.
  EXPECT_EQ(copy.find("Wheel")->getComponent<Recorder>()->link, &outside);
  EXPECT_EQ(copy.find("Wheel")->getComponent<Recorder>()->id, "wheel");
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_FALSE(stored.activeInHierarchy());  // a template never runs
}

TEST(Finding, ByTagPathAndTypeWithAndWithoutInactive) {
  Fixture f;
  GameObject& scripts = f.world.createObject("Scripts");
  scripts.setTag("Scripts");
  GameObject& panel = scripts.createChild("Panel");
  panel.createChild("Buy").addComponent<Idle>();
  // "Buy" is not switched off itself; it counts as inactive because its parent is.
  panel.SetActive(false);

  EXPECT_EQ(f.world.findWithTag("Scripts"), &scripts);
  EXPECT_EQ(f.world.find("Scripts/Panel/Buy"), nullptr);
  // A true argument includes inactive objects. The same rule holds for lookups by path, by type
  // and among children.
  EXPECT_EQ(f.world.find("Scripts/Panel/Buy", true), panel.find("Buy"));
  EXPECT_EQ(f.world.findObjectOfType<Idle>(), nullptr);
  EXPECT_NE(f.world.findObjectOfType<Idle>(true), nullptr);
  EXPECT_EQ(scripts.getComponentInChildren<Idle>(), nullptr);
  EXPECT_NE(scripts.getComponentInChildren<Idle>(true), nullptr);
}

struct Counter : Component {
  int total = 0;
  void Add(int n) { total += n; }
  // Registers the method under the text that SendMessage and BroadcastMessage look up.
  static void reflect(Reflect<Counter>& r) { r.op("Add", &Counter::Add); }
};

TEST(Messages, ReachTheObjectAndItsDescendantsByName) {
  Fixture f;
  f.world.registry().add<Counter>("Counter");
  GameObject& root = f.world.createObject("Root");
  Counter& a = root.addComponent<Counter>();
  Counter& b = root.createChild("Child").addComponent<Counter>();
  // The result counts the receivers: SendMessage reaches the root alone, and BroadcastMessage the
  // child too. So a ends at 2 + 5 = 7 and b at 5.
  EXPECT_EQ(root.SendMessage("Add", Arg(2)), 1);
  EXPECT_EQ(root.BroadcastMessage("Add", Arg(5)), 2);
  EXPECT_EQ(a.total, 7);
  EXPECT_EQ(b.total, 5);
  // An argument of the wrong type is logged and the method is not run, so the totals stand.
  root.BroadcastMessage("Add", Arg("not a number"));
  EXPECT_EQ(a.total, 7);
  EXPECT_TRUE(f.world.log().contains("expects an integer"));
}

TEST(Random, SameSeedSameDraws) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    int x = a.range(0, 7);
    EXPECT_EQ(x, b.range(0, 7));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 7);
  }
  // The upper end is excluded, yet an empty range is allowed and gives its lower end.
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace

namespace {

// Covers a reference to an object, one to a component, and references inside a vector.
struct Holder : Component {
  Ref<GameObject> object;
  Ref<Recorder> recorder;
  std::vector<Ref<GameObject>> many;
  static void reflect(Reflect<Holder>& r) { r.field("object", &Holder::object).field("recorder", &Holder::recorder).field("many", &Holder::many); }
};

TEST(Destroy, ReferencesToDestroyedThingsReadAsNone) {
  Fixture f;
  f.world.registry().add<Holder>("Holder");
  Recorder& target = f.make("Target");
  GameObject& child = target.gameObject().createChild("Child");
  GameObject& other = f.world.createObject("Other");
  Holder& h = f.world.createObject("Holder").addComponent<Holder>();
  h.object = &child;
  h.recorder = &target;
  h.many = {&other, &child};

  // The child is not passed to destroy; it goes with its parent, and references to it must read as
  // none as well.
  f.world.destroy(&target.gameObject());
  f.frame();
  EXPECT_EQ(h.object, nullptr);
  EXPECT_EQ(h.recorder, nullptr);
  // A dead reference keeps its place in the vector and reads as null, so the size and the other
  // entries do not change.
  ASSERT_EQ(h.many.size(), 2u);
  EXPECT_EQ(h.many[0], &other);
  EXPECT_EQ(h.many[1], nullptr);

  // A component destroyed on its own is forgotten too; its object stays.
  Recorder& r2 = other.addComponent<Recorder>();
  h.recorder = &r2;
  h.object = &other;
  f.world.destroy(&r2);
  f.frame();
  EXPECT_EQ(h.recorder, nullptr);
  EXPECT_EQ(h.object, &other);
}

}  // namespace

namespace {

struct Gauge : Component {
  // Starts at -1, so a Reset to 0 can be told from no call at all.
  int value = -1;
  void Reset() { value = 0; }
  void Reset(int to) { value = to; }
  static void reflect(Reflect<Gauge>& r) {
    // The casts pick one overload each, since &Gauge::Reset alone is ambiguous. Both go in under
    // the same name.
    r.op("Reset", static_cast<void (Gauge::*)()>(&Gauge::Reset)).op("Reset", static_cast<void (Gauge::*)(int)>(&Gauge::Reset));
  }
};

TEST(Messages, OneNameWithAndWithoutAnArgumentPicksByTheArgument) {
  Fixture f;
  f.world.registry().add<Gauge>("Gauge");
  Gauge& g = f.world.createObject("G").addComponent<Gauge>();
  EXPECT_TRUE(f.world.registry().call(g, "Reset", Arg(7)));
  EXPECT_EQ(g.value, 7);
  // An empty Arg stands for no argument and selects the overload without a parameter.
  EXPECT_TRUE(f.world.registry().call(g, "Reset", Arg()));
  EXPECT_EQ(g.value, 0);
  EXPECT_EQ(g.gameObject().SendMessage("Reset", Arg(3)), 1);
  EXPECT_EQ(g.value, 3);
}

}  // namespace
