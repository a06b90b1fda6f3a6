#pragma once
// The world: one running game. Owns time, the scheduler, the scenes, the
// service locator and the per-frame lists, and owns the frame order. One
// function (tick) runs the frame's phases in this order:
//
//   Input        input edges from the window or a test; pointer events
//   NetworkPoll  networking notifications
//   Start        Start of components that became live since the last frame
//   Physics      physics steps due (Start of what the step before made live,
//                FixedUpdate, then sequences waiting for the step)
//   Update       Update
//   Timers       sequences whose wait is over, then delayed calls that are due
//   LateUpdate   LateUpdate
//   Audio        sound
//   Destroy      deferred destroys
//   SceneSwitch  a scene load asked for during the frame
//   Commit       the frame's saved values handed to the profile store
//
// Services hook into a phase (addPhaseHook); a phase's hooks run after the
// engine's own work for it, in the order they were added. The object graph
// is never changed under an iteration: destroys and scene switches are
// queued and carried out at the end of the frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/scheduler.h"
#include "platform/core/time.h"

namespace platform {

class TypeRegistry;
class TemplateLibrary;

class ProfileStore;

enum class Phase : uint8_t { Input, NetworkPoll, Start, Physics, Update, Timers, LateUpdate, Audio, Destroy, SceneSwitch, Commit, Shutdown };
constexpr int kPhaseCount = static_cast<int>(Phase::Shutdown) + 1;
const char* toString(Phase phase);

class World {
 public:
  // The world uses the given clock. Its profile store is installed by the
  // services (installStore). The registry holds the behaviour types scene files use.
  explicit World(Clock& clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code runs in: the one running a frame on this thread,
  // else the most recently created one still alive on this thread.
  static World* current();

  Time& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  // The profile store (installStore in platform/services.h sets it).
  // Throws std::logic_error when none was installed.
  ProfileStore& store();
  bool hasStore() const { return store_ != nullptr; }
  // Sets the profile store slot; the services wire it into the phases.
  void setStoreSlot(std::shared_ptr<ProfileStore> store) { store_ = std::move(store); }
  TypeRegistry& registry() { return *registry_; }
  TemplateLibrary& templates() { return *templates_; }
  SceneManager& scenes() { return scenes_; }
  Clock& clock() { return clock_; }

  // Services behind interfaces, one place to reach them. A service that was
  // never set is created on first use in its default (stand-by) state.
  template <class T>
  T& service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      auto made = std::make_shared<T>();
      T& ref = *made;
      services_[std::type_index(typeid(T))] = std::move(made);
      return ref;
    }
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  void setService(std::shared_ptr<T> s) {
    services_[std::type_index(typeid(T))] = std::move(s);
  }
  template <class T>
  bool hasService() const {
    return services_.count(std::type_index(typeid(T))) != 0;
  }

  // Runs at a phase every frame (input edges, network polling, the store
  // commit, ...). Shutdown hooks run once, when the world ends, after its
  // scenes are torn down. Hooks may add or remove hooks while they run:
  // an added one first runs at the next frame's phase.
  int addPhaseHook(Phase phase, std::function<void()> fn);
  void removePhaseHook(int id);

  // Slots the world owns for the game's named singletons (a garage
  // controller's Instance, the garage camera): a weak reference per type.
  // Reads as null from the moment the component's destroy is carried out.
  template <class T>
  T* instance() const {
    auto it = instances_.find(std::type_index(typeid(T)));
    Component* c = it == instances_.end() ? nullptr : it->second.get();
    return c && !c->destroyed() ? static_cast<T*>(c) : nullptr;
  }
  template <class T>
  void setInstance(T* component) {
    instances_[std::type_index(typeid(T))] = static_cast<Component*>(component);
  }

  // Runs one frame.
  void tick();
  // Runs frames with the clock advanced by hand (only with a ManualClock).
  void runFrames(int frames, double frameSeconds = 1.0 / 60.0);
  void runSeconds(double seconds, double frameSeconds = 1.0 / 60.0);

  // Objects -----------------------------------------------------------------
  Scene& activeScene() { return *active_; }
  // The roots moved there by dontDestroyOnLoad.
  Scene& persistentScene() { return *persistent_; }
  GameObject& createObject(std::string name);
  // A deep copy of a template (or of any object) whose references inside
  // the tree point into the copy. Placed as a root of the active scene, or
  // under `parent`.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
  // Deferred to the end of the frame. Afterwards, every Ref to the object or
  // its components reads as none.
  void destroy(GameObject* object);
  void destroy(Component* component);
  // Moves a root object into the scene that survives scene loads.
  void dontDestroyOnLoad(GameObject* object);

  GameObject* findWithTag(std::string_view tag, bool includeInactive = false);
  std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeInactive = false);
  // Path from a root of a loaded scene: "Canvas/Panel/Buy".
  GameObject* find(std::string_view path, bool includeInactive = false);
  template <class T>
  T* findObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    forEachObject(includeInactive, [&](GameObject& o) {
      if (!found) found = o.getComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    forEachObject(includeInactive, [&](GameObject& o) {
      for (T* t : o.getComponents<T>()) out.push_back(t);
    });
    return out;
  }
  void forEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn);

  // Per-frame list sizes, for benchmarks and tests.
  size_t updateListSize() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;
  friend class SceneManager;

  void onActiveChanged(GameObject& object);
  void propagate(GameObject& object, bool parentActive);
  void makeLive(Component& c);
  void makeDormant(Component& c, bool objectDeactivated);
  void onComponentAttached(GameObject& object, Component& c);
  void setComponentEnabled(Component& c, bool enabled);
  void registerHooks(Component& c);
  void unregisterHooks(Component& c);
  template <int List>
  void dispatch();
  void compact(int list);
  void runStarts();
  void endOfFrame();
  void processDestroys();
  void markDestroying(GameObject& o);
  void destroyTree(GameObject& o);
  void callHook(Component& c, const char* hook, void (Component::*fn)());
  void runHooks(Phase phase);

  // Scene switching (SceneManager drives these).
  void replaceActiveScene(std::unique_ptr<Scene> next);
  void goLive(Scene& scene);
  void tearDown(Scene& scene);

  Clock& clock_;
  Time time_;
  Log log_;
  Random random_;
  Scheduler scheduler_;
  std::shared_ptr<ProfileStore> store_;
  std::unique_ptr<TypeRegistry> registry_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  SceneManager scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;

  std::vector<Component*> lists_[3];
  size_t listHoles_[3] = {0, 0, 0};  // closed once they are a good share of the list
  std::vector<Ref<Component>> startQueue_;  // a destroyed one reads as none
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  struct PhaseHook {
    int id;
    std::function<void()> fn;
    bool removed = false;
  };
  std::vector<std::unique_ptr<PhaseHook>> hooks_[kPhaseCount];
  bool hooksRemoved_[kPhaseCount] = {};
  int nextHookId_ = 1;
  std::map<std::type_index, Ref<Component>> instances_;
};

}  // namespace platform
