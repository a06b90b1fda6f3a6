#pragma once
// Calls set up in the scene: what a tap on a button or a slider change does.
// A scene writes one call as
//
//   {"target": "Canvas/Shop", "component": "Shop", "op": "BuyCar", "arg": 3}
//
// and it runs the operation `op` of the target's `component` through the
// type registry. The argument is read by what the operation takes: an
// integer, a number, true/false, a text, or a path to an object (for an
// operation taking an object or a component; it picks its component from
// that object). "component": "GameObject" reaches the object itself
// ("SetActive" with true/false). An event that carries a value (a slider's
// new value) passes it to calls that leave out "arg".
//
// Broken calls (unknown type or operation, an argument of the wrong kind, a
// path to nothing) fail the scene file with a message naming the field.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"

namespace platform {

class Binding {
 public:
  Binding() = default;
  // A call made in code on a component (its type's operation `op`).
  Binding(Component& target, std::string op, Arg arg = {});
  // A call made in code on an object itself ("SetActive").
  Binding(GameObject& target, std::string op, Arg arg = {});

  // Runs the call; `eventValue` is used when the call passes the event's
  // value on. Returns whether the operation ran. Never throws: failures go
  // to the diagnostic log.
  bool invoke(const Arg* eventValue = nullptr) const;

  GameObject* target() const { return target_; }
  Component* component() const { return component_; }
  const std::string& op() const { return op_; }
  // The argument as it would be passed now (an object argument reads as
  // none once that object is destroyed).
  Arg arg() const;
  bool passesEventValue() const { return passValue_; }
  // "Shop.BuyCar on 'Canvas/Shop'", for log lines.
  std::string describe() const;

  // A single call as a field; it takes no event value.
  static void loadField(Binding& b, const Json& j, LoadContext& c);
  static void remapField(Binding& b, const RefMap& map);
  // `eventValue`: the kind of value the owning event carries (None for a
  // click); `index` numbers the call in its list for messages (-1: alone).
  static void load(Binding& b, const Json& j, LoadContext& c, ArgKind eventValue, int index);

 private:
  Ref<GameObject> target_;
  Ref<Component> component_;  // unset: an operation of the object itself
  std::string typeName_;
  std::string op_;
  Arg arg_;  // a plain value; object and component arguments are held below
  Ref<GameObject> argObject_;
  Ref<Component> argComponent_;
  bool passValue_ = false;
  void setArg(Arg arg);
};

// Loads a list of calls (a JSON array) for an event carrying `eventValue`.
void loadBindings(std::vector<Binding>& out, const Json& j, LoadContext& c, ArgKind eventValue);

namespace detail {
template <class V>
constexpr ArgKind eventKindOf() {
  if constexpr (std::is_same_v<V, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<V, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<V, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<V, std::string>) return ArgKind::String;
  else static_assert(sizeof(V) == 0, "an interface event carries a bool, int, float or text");
}
// The log of the source's world; null outside a world.
Log* logOf(const Component& source);
// Runs fn through the engine's guard, reporting to the source's world log.
void runGuarded(const Component& source, const char* what, const std::function<void()>& fn);
}  // namespace detail

// An interface event: scene calls plus listeners added in code. The calls
// run first, then the listeners in the order they were added. A copy (a
// template instance) takes the calls, not the listeners: those belong to
// whoever added them.
template <class... V>
class UiEvent {
  static_assert(sizeof...(V) <= 1, "an interface event carries at most one value");

 public:
  using Listener = std::function<void(V...)>;

  UiEvent() = default;
  UiEvent(const UiEvent& other) : calls(other.calls) {}
  UiEvent& operator=(const UiEvent& other) {
    calls = other.calls;
    return *this;
  }

  std::vector<Binding> calls;

  int addListener(Listener fn) { return static_cast<int>(listeners_.add(std::move(fn))); }
  void removeListener(int id) { listeners_.remove(static_cast<typename Signal<V...>::Token>(id)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(const Component& source, V... value) {
    if constexpr (sizeof...(V) == 0) {
      for (const Binding& b : calls) b.invoke();
    } else {
      const Arg carried{value...};
      for (const Binding& b : calls) b.invoke(&carried);
    }
    if (Log* log = detail::logOf(source))
      listeners_.raiseGuarded(*log, &source, "An interface listener", value...);
    else
      listeners_.raise(value...);
  }

  static constexpr ArgKind carries() {
    if constexpr (sizeof...(V) == 0) return ArgKind::None;
    else return detail::eventKindOf<V...>();
  }

  static void loadField(UiEvent& e, const Json& j, LoadContext& c) { loadBindings(e.calls, j, c, carries()); }
  static void remapField(UiEvent& e, const RefMap& map) {
    for (Binding& b : e.calls) Binding::remapField(b, map);
  }

 private:
  Signal<V...> listeners_;
};

}  // namespace platform
