#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer.h"

namespace platform {

namespace {

bool handlesPointers(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& c = object.componentAt(i);
    if (c.isActiveAndEnabled() && dynamic_cast<PointerHandler*>(&c)) return true;
  }
  return false;
}

void layoutBelow(GameObject& object, const Rect& parent, float scale, std::vector<LaidOutElement>& out) {
  if (!object.activeInHierarchy()) return;
  Rect here = parent;
  auto* rt = object.getComponent<RectTransform>();
  if (rt && rt->enabled()) {
    here = rt->place(parent, scale);
    out.push_back({&object, here, scale, groupAlpha(object), handlesPointers(object) && groupsAllowPointers(object)});
  }
  for (size_t i = 0; i < object.childCount(); ++i) layoutBelow(object.child(i), here, scale, out);
}

void layoutRoot(GameObject& root, const Canvas& canvas, Vec2 screenSize, std::vector<LaidOutElement>& out) {
  const float scale = canvas.scaleFactor(screenSize);
  const Rect screen{0, 0, screenSize.x, screenSize.y};
  // The canvas itself is the whole screen, whatever its own RectTransform says.
  out.push_back({&root, screen, scale, groupAlpha(root), handlesPointers(root) && groupsAllowPointers(root)});
  for (size_t i = 0; i < root.childCount(); ++i) layoutBelow(root.child(i), screen, scale, out);
}

Canvas* liveCanvas(const GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  auto* canvas = object.getComponent<Canvas>();
  return canvas && canvas->enabled() ? canvas : nullptr;
}

}  // namespace

std::vector<LaidOutElement> layoutCanvas(GameObject& canvasRoot, Vec2 screenSize) {
  std::vector<LaidOutElement> out;
  if (Canvas* canvas = liveCanvas(canvasRoot)) layoutRoot(canvasRoot, *canvas, screenSize, out);
  return out;
}

std::vector<LaidOutElement> layoutScene(const Scene& scene, Vec2 screenSize) {
  std::vector<std::pair<GameObject*, Canvas*>> roots;
  for (size_t i = 0; i < scene.rootCount(); ++i)
    if (Canvas* canvas = liveCanvas(scene.root(i))) roots.emplace_back(&scene.root(i), canvas);
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a.second->sortingOrder < b.second->sortingOrder; });
  std::vector<LaidOutElement> out;
  for (auto [root, canvas] : roots) layoutRoot(*root, *canvas, screenSize, out);
  return out;
}

GameObject* hitTest(const std::vector<LaidOutElement>& elements, Vec2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    GameObject* object = it->object.get();
    // The list may be older than this frame: an element gone or switched off since is skipped.
    if (!object || !object->activeInHierarchy()) continue;
    if (it->interactive && it->rect.contains(point)) return object;
  }
  return nullptr;
}

}  // namespace platform
