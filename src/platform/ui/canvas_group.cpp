/*
 * Folds the canvas groups on an object and its ancestors into one answer: whether controls may be
 * used, whether pointers may land, and how opaque it is. The three questions share one upward walk
 * and differ only in how they combine what they meet. With no enabled group the answers are true,
 * true and 1.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"

namespace platform {

// Clamped on reading too, because reflect() exposes alpha_ itself and loaded values need not pass
// through setAlpha(). NaN would survive std::clamp, so it reads as opaque.
float CanvasGroup::alpha() const { return std::isnan(alpha_) ? 1.0f : std::clamp(alpha_, 0.0f, 1.0f); }

void CanvasGroup::setAlpha(float alpha) {
  if (std::isnan(alpha)) return;
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::reflect(Reflect<CanvasGroup>& r) {
  r.field("alpha", &CanvasGroup::alpha_)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .op("SetAlpha", &CanvasGroup::setAlpha);
}

namespace {
// Visits the enabled groups from `object` up, stopping after the object
// whose group ignores the ones above.
template <class Fn>
void forEachGroup(const GameObject& object, Fn&& fn) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      fn(*g);
      // Takes effect only after this object's remaining groups have been visited, so their order
      // does not matter.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

bool groupsAllowInteraction(const GameObject& object) {
  bool allowed = true;
  forEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
  return allowed;
}

bool groupsAllowPointers(const GameObject& object) {
  bool allowed = true;
  forEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
  return allowed;
}

float groupAlpha(const GameObject& object) {
  float alpha = 1;
  // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
  forEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
  return alpha;
}

}  // namespace platform
