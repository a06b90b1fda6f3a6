#pragma once
// The world: one running game. Owns time, the scheduler, the scenes, the
// service locator and the per-frame lists, and owns the frame order:
//
//   frame start listeners (input, network poll)
//   Start of components that became live since the last frame
//   physics steps due (FixedUpdate, then sequences waiting for the step)
//   Update
//   sequences whose wait is over, then delayed calls that are due
//   LateUpdate
//   frame end listeners
//   end of frame: deferred destroys, scene switch, profile-store commit
//
// The object graph is never changed under an iteration: destroys and scene
// switches are queued and carried out at the end of the frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/scheduler.h"
#include "platform/core/time.h"
#include "platform/store/profile_store.h"

namespace platform {

class TypeRegistry;
class TemplateLibrary;

enum class FramePhase { Begin, End };

class World {
 public:
  // The world uses the given clock and store; without a store it keeps an
  // in-memory one. The registry holds the behaviour types scene files use.
  explicit World(Clock& clock, std::unique_ptr<ProfileStore> store = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code runs in (the most recently created one alive).
  static World* current();

  Time& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  ProfileStore& store() { return *store_; }
  // Swaps the profile store (at start-up, before the first scene loads);
  // the old one is flushed first.
  void setStore(std::unique_ptr<ProfileStore> store);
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

  // Runs at a frame phase every frame (input edges, network polling, ...).
  int addFrameListener(FramePhase phase, std::function<void()> fn);
  void removeFrameListener(int id);

  // Runs one frame.
  void tick();
  // Runs frames with the clock advanced by hand (only with a ManualClock).
  void runFrames(int frames, double frameSeconds = 1.0 / 60.0);
  void runSeconds(double seconds, double frameSeconds = 1.0 / 60.0);

  // Objects -----------------------------------------------------------------
  Scene& activeScene() { return *active_; }
  GameObject& createObject(std::string name);
  // A deep copy of a template (or of any object) whose references inside
  // the tree point into the copy. Placed as a root of the active scene, or
  // under `parent`.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
  // Deferred to the end of the frame. Afterwards, references to the object
  // or its components in the scene-set fields of other behaviours read as none.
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
  void forgetReferences(const std::vector<GameObject*>& trees, const std::vector<Component*>& components);
  void callGuarded(Component& c, const char* hook, void (Component::*fn)());

  // Scene switching (SceneManager drives these).
  void replaceActiveScene(std::unique_ptr<Scene> next);
  void goLive(Scene& scene);
  void tearDown(Scene& scene);

  Clock& clock_;
  Time time_;
  Log log_;
  Random random_;
  Scheduler scheduler_;
  std::unique_ptr<ProfileStore> store_;
  std::unique_ptr<TypeRegistry> registry_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  SceneManager scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;

  std::vector<Component*> lists_[3];
  bool listDirty_[3] = {false, false, false};
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  struct Listener {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  World* previousCurrent_ = nullptr;
};

}  // namespace platform
