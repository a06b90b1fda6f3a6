/*
 * Flattens canvases and their RectTransforms into a list of screen rectangles, and finds the
 * object a point lands on. layoutScene() and layoutWorld() gather the live canvases, sort them,
 * and walk each tree with parents before children, so later entries lie on top. hitTest() relies
 * on that order and searches from the back. Scale, alpha and the interactive flag are worked out
 * during layout, so the list is a snapshot that later changes do not update.
 */
#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

// PointerHandler is an interface apart from Component, hence the dynamic_cast. Disabled handlers
// do not count.
bool handlesPointers(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& c = object.componentAt(i);
    if (c.isActiveAndEnabled() && dynamic_cast<PointerHandler*>(&c)) return true;
  }
  return false;
}

// What stops a pointer: a handler, or a picture that catches pointers.
bool catchesPointers(const GameObject& object) {
  if (handlesPointers(object)) return true;
  const auto* image = object.getComponent<Image>();
  return image && image->enabled() && image->raycastTarget;
}

void layoutBelow(GameObject& object, const Rect& parent, float scale, std::vector<LaidOutElement>& out) {
  if (!object.activeInHierarchy()) return;
  // Without an enabled RectTransform the object gets no entry, and its children are placed against
  // the nearest rectangle above it.
  Rect here = parent;
  auto* rt = object.getComponent<RectTransform>();
  if (rt && rt->enabled()) {
    here = rt->place(parent, scale);
    // Groups are looked up from the object itself to the top for each element, so alpha is the
    // full product and not a factor relative to the parent.
    out.push_back({&object, here, scale, groupAlpha(object), catchesPointers(object) && groupsAllowPointers(object)});
  }
  for (size_t i = 0; i < object.childCount(); ++i) layoutBelow(object.child(i), here, scale, out);
}

void layoutRoot(GameObject& root, const Canvas& canvas, Vec2 screenSize, const ScreenProjector& project,
                std::vector<LaidOutElement>& out) {
  const float scale = canvas.scaleFactor(screenSize);
  // A screen canvas is the whole screen, whatever its own RectTransform says.
  Rect area{0, 0, screenSize.x, screenSize.y};
  if (canvas.worldSpace) {
    Vec2 at;
    // With no projector, or a point it cannot place, the canvas and everything below it are left
    // out of the layout.
    if (!project || !project(root.transform().position(), at)) return;
    // Its own size and pivot around that point; the anchors have no parent to follow.
    const auto* rt = root.getComponent<RectTransform>();
    // A negative size is raised to zero, so the rectangle is never inside out.
    const Vec2 size = glm::max((rt ? rt->sizeDelta : Vec2{100, 100}) * scale, Vec2{0, 0});
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    // With the point at (400, 300), no offset, scale 1, size 100 by 100 and pivot 0.5, the corner
    // is (350, 250).
    const Vec2 corner = at + (rt ? rt->anchoredPosition : Vec2{0, 0}) * scale - size * pivot;
    area = {corner.x, corner.y, size.x, size.y};
  }
  // The root gets an entry whether or not it has a RectTransform, unlike the objects below it.
  out.push_back({&root, area, scale, groupAlpha(root), catchesPointers(root) && groupsAllowPointers(root)});
  for (size_t i = 0; i < root.childCount(); ++i) layoutBelow(root.child(i), area, scale, out);
}

Canvas* liveCanvas(const GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  auto* canvas = object.getComponent<Canvas>();
  return canvas && canvas->enabled() ? canvas : nullptr;
}

}  // namespace

namespace {

// A canvas starts an interface wherever it sits (a showroom's own canvas
// under its camera rig); below it everything is that interface's.
void collectCanvases(GameObject& object, std::vector<std::pair<GameObject*, Canvas*>>& roots) {
  if (!object.activeInHierarchy()) return;
  if (Canvas* canvas = liveCanvas(object)) {
    roots.emplace_back(&object, canvas);
    // Stopping here keeps a canvas nested in this one from becoming a root of its own. It is laid
    // out as an ordinary child, and its sortingOrder is not consulted.
    return;
  }
  for (size_t i = 0; i < object.childCount(); ++i) collectCanvases(object.child(i), roots);
}

void collectCanvases(const Scene& scene, std::vector<std::pair<GameObject*, Canvas*>>& roots) {
  for (size_t i = 0; i < scene.rootCount(); ++i) collectCanvases(scene.root(i), roots);
}

std::vector<LaidOutElement> layoutRoots(std::vector<std::pair<GameObject*, Canvas*>>& roots, Vec2 screenSize,
                                        const ScreenProjector& project) {
  // Stable, so canvases of equal order stay as they were gathered, which is hierarchy order within
  // a scene. The higher order goes later in the list and so on top.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a.second->sortingOrder < b.second->sortingOrder; });
  std::vector<LaidOutElement> out;
  for (auto [root, canvas] : roots) layoutRoot(*root, *canvas, screenSize, project, out);
  return out;
}

}  // namespace

std::vector<LaidOutElement> layoutCanvas(GameObject& canvasRoot, Vec2 screenSize, const ScreenProjector& project) {
  std::vector<LaidOutElement> out;
  if (Canvas* canvas = liveCanvas(canvasRoot)) layoutRoot(canvasRoot, *canvas, screenSize, project, out);
  return out;
}

std::vector<LaidOutElement> layoutScene(const Scene& scene, Vec2 screenSize, const ScreenProjector& project) {
  std::vector<std::pair<GameObject*, Canvas*>> roots;
  collectCanvases(scene, roots);
  return layoutRoots(roots, screenSize, project);
}

std::vector<LaidOutElement> layoutWorld(World& world, Vec2 screenSize, const ScreenProjector& project) {
  std::vector<std::pair<GameObject*, Canvas*>> roots;
  collectCanvases(world.activeScene(), roots);
  // Gathered second, so at equal sortingOrder the persistent scene's canvases lie over the active
  // scene's.
  collectCanvases(world.persistentScene(), roots);
  return layoutRoots(roots, screenSize, project);
}

GameObject* hitTest(const std::vector<LaidOutElement>& elements, Vec2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    GameObject* object = it->object.get();
    // The list may be older than this frame: an element gone or switched off since is skipped.
    if (!object || !object->activeInHierarchy()) continue;
    // An element that catches nothing lets the point through to whatever lies beneath it.
    if (!it->interactive || !it->rect.contains(point)) continue;
    // The element caught it; the nearest handler from there up takes it.
    for (GameObject* o = object; o; o = o->parent())
      if (handlesPointers(*o) && groupsAllowPointers(*o)) return o;
    // A picture without a usable handler on it or above it still swallows the press, so a plain
    // panel shields the controls behind it.
    return nullptr;
  }
  return nullptr;
}

}  // namespace platform
