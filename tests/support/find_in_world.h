#pragma once
// Looking up what a test needs from a running world by path, active or not;
// a missing object or component throws, naming the path, so the test fails
// there instead of crashing on a null.

#include <stdexcept>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace testing_support {

inline platform::GameObject& objectAt(platform::World& world, const std::string& path) {
  platform::GameObject* o = world.find(path, true);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

template <class T>
T& componentAt(platform::World& world, const std::string& path) {
  T* c = objectAt(world, path).getComponent<T>();
  if (!c) throw std::runtime_error("no such component on " + path);
  return *c;
}

}  // namespace testing_support
