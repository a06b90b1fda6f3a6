#pragma once
// Screen layout of the interface: the rectangle of every element, for the
// renderer to draw and the window to hit with the pointer.
//
// Every active object with a Canvas (and no canvas above it) starts an
// interface covering the screen; below it, each object with a RectTransform gets its rectangle
// inside its parent's. An object without a RectTransform has no rectangle
// of its own (it is not drawn or hit as an element), and its children lay
// out in the nearest rectangle above it. Objects outside any canvas are not
// laid out at all. Pointer events sent to objects directly (sendPointerEvent,
// scenario taps by path) do not depend on any of this.

#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class GameObject;
class Scene;
class World;

// Where a world point shows on the screen (pixels from the bottom-left),
// false when it is behind the camera. World-space canvases need it; without
// one they are left out.
using ScreenProjector = std::function<bool(Vec3 world, Vec2& screen)>;

struct LaidOutElement {
  Ref<GameObject> object;
  Rect rect;              // screen pixels from the bottom-left
  float scale = 1;        // the canvas's scale factor: canvas units to pixels (font sizes too)
  float alpha = 1;        // the canvas groups' alphas multiplied
  // Catches pointers (has a live pointer handler, or an Image that is a
  // raycast target) and the canvas groups let pointers through.
  bool interactive = false;
};

// The elements in drawing order: canvases by sortingOrder (then scene
// order), and within a canvas parents before children, siblings in order,
// so a later element is drawn over an earlier one. Inactive objects and
// everything under them are left out.
std::vector<LaidOutElement> layoutScene(const Scene& scene, Vec2 screenSize, const ScreenProjector& project = {});
// Both loaded scenes (the active one and the one kept across loads), their
// canvases sorted together; on equal order the active scene's come first.
std::vector<LaidOutElement> layoutWorld(World& world, Vec2 screenSize, const ScreenProjector& project = {});
// One canvas root on its own (sortingOrder does not matter here).
std::vector<LaidOutElement> layoutCanvas(GameObject& canvasRoot, Vec2 screenSize, const ScreenProjector& project = {});

// What a pointer pressed at `point` would reach: the topmost interactive
// element there catches it, and the nearest object from it upwards with a
// pointer handler takes it (a button's label or icon passes the press to the
// button). Null when nothing is there, or a picture without a handler above
// it blocks the press (a panel's background over the screens below).
GameObject* hitTest(const std::vector<LaidOutElement>& elements, Vec2 point);

}  // namespace platform
