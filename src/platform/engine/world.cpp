/*
 * Runs one game world frame by frame and moves its objects and components through their life:
 * Awake, OnEnable, Start, updates, OnDisable, OnDestroy. A change of activity passes from
 * onActiveChanged down the tree in propagate, which makes components live or dormant. A live
 * component waits in startQueue_ until runStarts calls Start, and then joins the lists that
 * dispatch walks in tick. Destroys are only queued until processDestroys marks, notifies and frees
 * them. Callbacks can re-enter nearly every step, so flags are set before a callback and read
 * again after it, and walks go by index.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/content.h"
#include "platform/engine/guard.h"
#include "platform/engine/reflection.h"

namespace platform {

namespace {
// Worlds belong to the thread that made them; each thread has its own current one.
thread_local World* tCurrent = nullptr;
// In order of creation, so the last entry is the newest world, the one the destructor falls back
// to.
thread_local std::vector<World*> tAlive;

// Makes a world current for a scope, and puts the previous one back after.
class CurrentScope {
 public:
  explicit CurrentScope(World* w) : previous_(tCurrent) { tCurrent = w; }
  ~CurrentScope() { tCurrent = previous_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  World* previous_;
};

// The index is the list number used throughout: dispatch's List, lists_, listHoles_, a component's
// slots_ and the bit in its hooks_.
constexpr const char* kListNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
}  // namespace

const char* toString(Phase phase) {
  switch (phase) {
    case Phase::Input: return "Input";
    case Phase::NetworkPoll: return "NetworkPoll";
    case Phase::Start: return "Start";
    case Phase::Physics: return "Physics";
    case Phase::Update: return "Update";
    case Phase::Timers: return "Timers";
    case Phase::LateUpdate: return "LateUpdate";
    case Phase::Audio: return "Audio";
    case Phase::Destroy: return "Destroy";
    case Phase::SceneSwitch: return "SceneSwitch";
    case Phase::Commit: return "Commit";
    case Phase::Shutdown: return "Shutdown";
  }
  return "?";
}

World::World(Clock& clock)
    : clock_(clock),
      scheduler_(time_, log_),
      registry_(std::make_unique<TypeRegistry>()),
      templates_(std::make_unique<TemplateLibrary>(*registry_, this)),
      scenes_(*this) {
  // Both scenes start without roots, so setting live_ by hand is enough; there is nothing for
  // goLive to activate.
  persistent_ = std::make_unique<Scene>(this, "DontDestroyOnLoad", -1);
  persistent_->live_ = true;
  active_ = std::make_unique<Scene>(this, "", -1);
  active_->live_ = true;
  time_.start(clock_.now());
  tAlive.push_back(this);
  tCurrent = this;
}

World::~World() {
  {
    // Callbacks and hooks run below, and World::current() must name this world for them even if
    // another one is newer.
    CurrentScope scope(this);
    scenes_.async_.clear();
    // The active scene goes first, so its OnDisable and OnDestroy callbacks can still reach
    // persistent objects.
    if (active_) tearDown(*active_);
    if (persistent_) tearDown(*persistent_);
    runHooks(Phase::Shutdown);
    log_.deliverPosted();
  }
  std::erase(tAlive, this);
  // Another world may have been destroyed before this one: only clear our own name.
  if (tCurrent == this) tCurrent = tAlive.empty() ? nullptr : tAlive.back();
}

World* World::current() { return tCurrent; }

ProfileStore& World::store() {
  if (!store_) throw std::logic_error("this world has no profile store (installStore sets one)");
  return *store_;
}

// Ids come from one counter for all phases, which is why removePhaseHook needs no phase and
// searches every list.
int World::addPhaseHook(Phase phase, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_[static_cast<int>(phase)].push_back(std::make_unique<PhaseHook>(PhaseHook{id, std::move(fn)}));
  return id;
}

void World::removePhaseHook(int id) {
  for (int p = 0; p < kPhaseCount; ++p)
    for (auto& h : hooks_[p])
      if (h->id == id) {
        // Only marked here, since runHooks may be walking this list; the entry is erased after
        // that phase's next walk.
        h->removed = true;
        hooksRemoved_[p] = true;
      }
}

void World::runHooks(Phase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // Hooks added meanwhile wait for the next frame; the list may grow under us.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // The hook itself never moves, even if the list grows during the call;
    // removed ones leave the list only after the walk.
    PhaseHook* h = list[i].get();
    if (!h->removed) guarded(log_, nullptr, toString(phase), h->fn);
  }
  if (hooksRemoved_[static_cast<int>(phase)]) {
    std::erase_if(list, [](const auto& h) { return h->removed; });
    hooksRemoved_[static_cast<int>(phase)] = false;
  }
}

// Frame ----------------------------------------------------------------------

void World::callHook(Component& c, const char* hook, void (Component::*fn)()) {
  guarded(log_, &c, hook, [&] { (c.*fn)(); });
}

template <int List>
void World::dispatch() {
  // Components made live meanwhile are appended and wait for the next frame;
  // ones that stop being live leave a hole that is closed afterwards. Only
  // started components are on the lists.
  auto& list = lists_[List];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    guarded(log_, c, kListNames[List], [c] {
      if constexpr (List == 0)
        c->Update();
      else if constexpr (List == 1)
        c->FixedUpdate();
      else
        c->LateUpdate();
    });
  }
  compact(List);
}

void World::compact(int list) {
  // Closing holes walks the whole list: wait until there are enough of them
  // that the walk costs little per hole.
  auto& v = lists_[list];
  // With 100 entries, 12 holes stay (12 * 8 = 96 < 100) and 13 are closed (104).
  if (listHoles_[list] == 0 || listHoles_[list] * 8 < v.size()) return;
  size_t out = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i]) continue;
    // The slot must follow the move, because unregisterHooks clears the entry it points at. out
    // never passes i, so nothing unread is overwritten, and the components keep their order.
    v[i]->slots_[list] = static_cast<int32_t>(out);
    v[out++] = v[i];
  }
  v.resize(out);
  listHoles_[list] = 0;
}

void World::runStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {  // Start may make more components live
    Component* c = startQueue_[i];
    if (!c) continue;  // destroyed while it waited
    // Cleared even if the component is no longer live: enabling it later then queues it again
    // instead of losing its Start.
    c->startQueued_ = false;
    if (c->live_ && !c->started_) {
      // Set before the call, so a Start that disables and re-enables its own component does not
      // queue a second Start. makeLive may then have registered it already, which registerHooks
      // tolerates.
      c->started_ = true;
      callHook(*c, "Start", &Component::Start);
      if (c->live_) registerHooks(*c);  // updated from this frame on
    }
  }
  startQueue_.clear();
}

void World::tick() {
  CurrentScope scope(this);
  log_.deliverPosted();
  time_.beginFrame(clock_.now());
  runHooks(Phase::Input);
  runHooks(Phase::NetworkPoll);
  runStarts();
  runHooks(Phase::Start);
  // Runs once per step due, so a frame may have no step or several.
  while (time_.takeFixedStep()) {
    // Made live by the step before (a car put on the road): started before
    // this one, so a step's work does not depend on how the frames fall.
    if (!startQueue_.empty()) runStarts();
    time_.inFixedStep_ = true;
    dispatch<1>();
    runHooks(Phase::Physics);
    // Cleared before the sequence pass: sequences resumed after a step do not run as part of it.
    time_.inFixedStep_ = false;
    scheduler_.runPhysicsPass();
  }
  dispatch<0>();
  runHooks(Phase::Update);
  scheduler_.runFramePass();
  runHooks(Phase::Timers);
  dispatch<2>();
  runHooks(Phase::LateUpdate);
  runHooks(Phase::Audio);
  processDestroys();
  runHooks(Phase::Destroy);
  scenes_.endOfFrame();
  // Carries out destroys asked for by the Destroy hooks or during the scene switch, so they do not
  // wait for the next frame.
  processDestroys();
  runHooks(Phase::SceneSwitch);
  runHooks(Phase::Commit);
}

void World::runFrames(int frames, double frameSeconds) {
  // With any other clock frameSeconds has no effect here, and the frames take their time from that
  // clock.
  auto* manual = dynamic_cast<ManualClock*>(&clock_);
  for (int i = 0; i < frames; ++i) {
    if (manual) manual->advance(frameSeconds);
    tick();
  }
}

void World::runSeconds(double seconds, double frameSeconds) {
  // Rounds to the nearest whole frame: 0.02 s at 1/60 is 1.2 frames, plus 0.5 is 1.7, so 1 runs.
  // Less than half a frame runs none.
  int frames = static_cast<int>(seconds / frameSeconds + 0.5);
  runFrames(frames, frameSeconds);
}

size_t World::updateListSize() const { return lists_[0].size() - listHoles_[0]; }

// Activation -----------------------------------------------------------------

void World::onActiveChanged(GameObject& o) {
  // A root has its scene's live_ in place of a parent; an object in no scene counts as inactive.
  bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : (o.scene_ && o.scene_->live_);
  propagate(o, parentActive);
}

void World::propagate(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_ && !o.destroying_ && o.scene_ && o.scene_->live_;
  // An object whose state stays the same ends the walk for its whole subtree, as its children
  // depend on nothing else above it. A child switched off by itself thus stays untouched when its
  // parent is activated.
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  if (now) {
    // By index, because Awake and OnEnable may add components. One added that way has already been
    // through onComponentAttached; awoken_ and live_ keep it from running twice.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.destroying_) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        callHook(c, "Awake", &Component::Awake);
        if (!o.activeInHierarchy_) return;  // Awake deactivated its own object
      }
      if (c.enabled_) makeLive(c);
      // OnEnable may have deactivated the object. That nested call has already made the live
      // components dormant, so going on would wake the rest of an inactive object.
      if (!o.activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.live_) makeDormant(c, true);
    }
  }
  // Passes the current state rather than `now`, since an OnDisable above may have activated the
  // object again.
  for (size_t i = 0; i < o.children_.size(); ++i) propagate(*o.children_[i], o.activeInHierarchy_);
}

// OnEnable runs at once, but Start waits for runStarts. A component that has already started
// returns to its lists directly. startQueued_ keeps one queue entry however often it is switched
// off and on before Start.
void World::makeLive(Component& c) {
  if (c.live_) return;
  c.live_ = true;
  if (c.started_) registerHooks(c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  callHook(c, "OnEnable", &Component::OnEnable);
}

// A component still waiting for Start stays in the queue; runStarts passes over it while it is not
// live.
void World::makeDormant(Component& c, bool objectDeactivated) {
  if (!c.live_) return;
  c.live_ = false;
  unregisterHooks(c);
  if (objectDeactivated) scheduler_.stopSequences(&c);
  callHook(c, "OnDisable", &Component::OnDisable);
}

void World::onComponentAttached(GameObject& o, Component& c) {
  // Awake is left to propagate, which calls it when the object first becomes active.
  if (!o.activeInHierarchy_) return;
  c.awoken_ = true;
  callHook(c, "Awake", &Component::Awake);
  // Everything is checked again because Awake may have disabled the component or deactivated its
  // object.
  if (c.enabled_ && o.activeInHierarchy_ && !c.destroying_) makeLive(c);
}

void World::setComponentEnabled(Component& c, bool enabled) {
  // On an inactive object nothing happens now; propagate reads enabled_ when the object is
  // activated.
  if (!c.owner_->activeInHierarchy_ || c.destroying_) return;
  if (enabled) {
    if (!c.awoken_) {
      c.awoken_ = true;
      callHook(c, "Awake", &Component::Awake);
    }
    if (c.enabled_) makeLive(c);
  } else {
    makeDormant(c, false);
  }
}

void World::registerHooks(Component& c) {
  for (int k = 0; k < 3; ++k) {
    // Bit k of hooks_ asks for list k: a value of 5 (binary 101) means Update and LateUpdate. A
    // slot of 0 or more means it is already listed.
    if (!(c.hooks_ & (1 << k)) || c.slots_[k] >= 0) continue;
    c.slots_[k] = static_cast<int32_t>(lists_[k].size());
    lists_[k].push_back(&c);
  }
}

void World::unregisterHooks(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.slots_[k] < 0) continue;
    // A hole instead of an erase keeps the other slots valid and lets a component drop out while
    // dispatch is walking the list.
    lists_[k][static_cast<size_t>(c.slots_[k])] = nullptr;
    c.slots_[k] = -1;
    ++listHoles_[k];
  }
}

// Objects --------------------------------------------------------------------

GameObject& World::createObject(std::string name) { return active_->createObject(std::move(name)); }

GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
  std::unique_ptr<GameObject> copy = registry_->cloneTree(original, log_);
  if (!parent) return active_->addRoot(std::move(copy));
  return parent->adoptChild(std::move(copy));
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
  std::unique_ptr<GameObject> copy = registry_->cloneTree(original, log_);
  // Placed before it joins the scene, so whatever runs on joining finds the new position and
  // rotation.
  copy->transform().setLocalPosition(position);
  copy->transform().setLocalRotation(rotation);
  return active_->addRoot(std::move(copy));
}

void World::destroy(GameObject* object) {
  // destroying_ is set only in processDestroys, so one object may be queued several times in a
  // frame; the duplicates are dropped there.
  if (!object || object->destroying_ || object->world() != this) return;
  destroyObjects_.push_back(object);
}

void World::destroy(Component* component) {
  if (!component || component->destroying_ || !component->owner_ || component->owner_->world() != this) return;
  destroyComponents_.push_back(component);
}

void World::markDestroying(GameObject& o) {
  o.destroying_ = true;
  for (auto& c : o.components_) c->destroying_ = true;
  for (auto& ch : o.children_) markDestroying(*ch);
}

void World::destroyTree(GameObject& o) {
  for (auto& c : o.components_) {
    scheduler_.forget(c.get());
    // A component that never had Awake gets no OnDestroy either.
    if (c->awoken_) callHook(*c, "OnDestroy", &Component::OnDestroy);
    scheduler_.forget(c.get());  // OnDestroy may have started more
  }
  for (auto& ch : o.children_) destroyTree(*ch);
}

void World::processDestroys() {
  // Callbacks may queue further destroys; each round takes over the queues as they stand, until a
  // round leaves them empty.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<GameObject*> objects = std::move(destroyObjects_);
    std::vector<Component*> components = std::move(destroyComponents_);
    destroyObjects_.clear();
    destroyComponents_.clear();

    // Mark first, while every queued pointer is still valid; a destroy asked
    // for inside the callbacks below is then refused for anything marked.
    std::vector<GameObject*> marked;
    for (GameObject* o : objects)
      if (!o->destroying_) {
        markDestroying(*o);
        marked.push_back(o);
      }
    std::vector<GameObject*> tops;
    // Keeps only the topmost objects, as destroyTree covers what is below them. If a child is
    // queued before its parent, both are marked, but the child's parent is being destroyed, so
    // only the parent stays.
    for (GameObject* o : marked)
      if (!o->parent_ || !o->parent_->destroying_) tops.push_back(o);
    std::vector<Component*> single;
    for (Component* c : components)
      if (!c->destroying_) {
        c->destroying_ = true;
        single.push_back(c);
      }

    for (GameObject* o : tops) {
      // OnDisable reaches the whole subtree before the first OnDestroy in it.
      if (o->activeInHierarchy_) propagate(*o, false);
      destroyTree(*o);
    }
    for (Component* c : single) {
      if (c->live_) makeDormant(*c, true);
      scheduler_.forget(c);
      if (c->awoken_) callHook(*c, "OnDestroy", &Component::OnDestroy);
      scheduler_.forget(c);
    }

    // One pass over each list that loses something; freeing an object or a
    // component releases its handle, so every Ref to it reads as none.
    std::vector<std::vector<std::unique_ptr<GameObject>>*> owners;
    for (GameObject* o : tops) {
      auto* owner = o->parent_ ? &o->parent_->children_ : &o->scene_->roots_;
      // Each owning list is kept once, so a hundred objects under one parent cost a single pass.
      if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    for (auto* owner : owners) std::erase_if(*owner, [](const std::unique_ptr<GameObject>& p) { return p->destroying_; });
    for (Component* c : single) {
      // The owner was not marked above, or the component would have been marked with it and left
      // out of `single`.
      auto& list = c->owner_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
}

void World::dontDestroyOnLoad(GameObject* object) {
  // Children, and roots of any scene but the active one, are left where they are.
  if (!object || object->parent_ || object->scene_ != active_.get()) return;
  auto& roots = active_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == object; });
  if (it == roots.end()) return;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots.erase(it);
  std::function<void(GameObject&)> setScene = [&](GameObject& o) {
    // Each object holds its own scene pointer, so the whole subtree is rewritten. No callbacks run
    // and the active state stays as it is.
    o.scene_ = persistent_.get();
    for (auto& ch : o.children_) setScene(*ch);
  };
  setScene(*owned);
  persistent_->roots_.push_back(std::move(owned));
}

void World::forEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroying_) return;
    // Skips the subtree too: nothing below an inactive object is active in the hierarchy.
    if (!includeInactive && !o.activeInHierarchy_) return;
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size(); ++i) walk(*s->roots_[i]);
}

GameObject* World::findWithTag(std::string_view tag, bool includeInactive) {
  GameObject* found = nullptr;
  forEachObject(includeInactive, [&](GameObject& o) {
    // The walk cannot stop early, so the first match is kept: active scene before persistent,
    // parents before children.
    if (!found && o.tag_ == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag, bool includeInactive) {
  std::vector<GameObject*> out;
  forEachObject(includeInactive, [&](GameObject& o) {
    if (o.tag_ == tag) out.push_back(&o);
  });
  return out;
}

GameObject* World::find(std::string_view path, bool includeInactive) {
  for (Scene* s : {active_.get(), persistent_.get()}) {
    GameObject* o = s->find(path);
    // An inactive match in the active scene does not end the search; the persistent scene may hold
    // an active one at the same path.
    if (o && (includeInactive || o->activeInHierarchy_)) return o;
  }
  return nullptr;
}

// Scenes ---------------------------------------------------------------------

void World::tearDown(Scene& scene) {
  // Not live first: nothing made during the teardown starts running.
  scene.live_ = false;
  // Joins whatever was already queued, and processDestroys carries out both together.
  for (auto& r : scene.roots_) destroyObjects_.push_back(r.get());
  processDestroys();
}

void World::goLive(Scene& scene) {
  // Set first, because propagate treats everything in a scene that is not live as inactive.
  scene.live_ = true;
  for (size_t i = 0; i < scene.roots_.size(); ++i) onActiveChanged(*scene.roots_[i]);
}

void World::replaceActiveScene(std::unique_ptr<Scene> next) {
  std::unique_ptr<Scene> old = std::move(active_);
  // Switched before the teardown, so objects created by the old scene's callbacks go into the new
  // scene, not the one about to be freed.
  active_ = std::move(next);
  tearDown(*old);
  log_.info("Scene '" + active_->name() + "' loaded");
  goLive(*active_);
}

}  // namespace platform
