#pragma once
// Components: the behaviours attached to game objects.
//
// Lifecycle, in the order the engine calls it:
//   Awake      once, the first time the object is active in the hierarchy
//              (for a scene file: after every object of the file exists and
//              every reference is resolved).
//   OnEnable   every time the component becomes live: its object is active
//              in the hierarchy and the component is enabled.
//   Start      once, at the beginning of the first frame in which it is live,
//              before that frame's physics steps and updates.
//   FixedUpdate every physics step (Time::kFixedDeltaTime of game time).
//   Update     every frame.
//   LateUpdate every frame, after all other per-frame work.
//   OnDisable  every time it stops being live.
//   OnDestroy  once, when it or its object is destroyed (only if it was awoken).
//
// On an object, components are called in the order they were added; a
// hierarchy is walked parent first, children in order. Within a frame,
// components are updated in the order they became live. Per-frame hooks run
// only after Start, so a component that first becomes live during a frame
// is first updated in the next frame.
//
// Only components that override Update, FixedUpdate or LateUpdate are put
// on the engine's per-frame lists; an idle component costs nothing per frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace platform {

class GameObject;
class Transform;
class World;
struct TypeInfo;

enum HookBits : uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

class Component {
 public:
  virtual ~Component() = default;

  // Components come from pools by size, so the components of one type made
  // one after another sit side by side and a frame walks memory in order.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  GameObject& gameObject() const { return *owner_; }
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool destroyed() const { return destroying_; }
  const TypeInfo* typeInfo() const { return type_; }
  Handle handle() const { return slot_.handle(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Runs fn once after `seconds` of game time, even if this object is
  // deactivated meanwhile; dropped if this component is destroyed first.
  uint64_t Invoke(double seconds, std::function<void()> fn);
  void CancelInvokes();
  void StartSequence(Sequence sequence);
  void StopAllSequences();

 protected:
  Component() = default;
  // Copies settings only: a copy made from a template starts its own life.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;
  friend class TypeRegistry;

  HandleSlot slot_{this};
  GameObject* owner_ = nullptr;
  mutable const TypeInfo* type_ = nullptr;  // found on first use when added in code
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;
  bool destroying_ = false;
  int32_t slots_[3] = {-1, -1, -1};  // positions on the update, fixed and late lists
  uint32_t runningSequences_ = 0;
};

// Which per-frame hooks a component type overrides, found at compile time.
template <class T>
constexpr uint8_t hooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}

}  // namespace platform
