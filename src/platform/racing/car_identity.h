#pragma once
// A car's identity in its per-car saved keys: the name of the root object of
// the hierarchy (the car object itself, for a part anywhere on the car).

#include <string>

#include "platform/engine/game_object.h"

namespace platform {

inline const GameObject& carRoot(const GameObject& part) {
  const GameObject* o = &part;
  while (o->parent()) o = o->parent();
  return *o;
}

inline GameObject& carRoot(GameObject& part) {
  GameObject* o = &part;
  while (o->parent()) o = o->parent();
  return *o;
}

inline const std::string& carIdentity(const GameObject& part) { return carRoot(part).name(); }

}  // namespace platform
