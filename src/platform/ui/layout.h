#pragma once
// Screen layout of the interface: the rectangle of every element, for the
// renderer to draw and the window to hit with the pointer.
//
// Every active root object with a Canvas starts an interface covering the
// screen; below it, each object with a RectTransform gets its rectangle
// inside its parent's. An object without a RectTransform has no rectangle
// of its own (it is not drawn or hit as an element), and its children lay
// out in the nearest rectangle above it. Objects outside any canvas are not
// laid out at all. Pointer events sent to objects directly (sendPointerEvent,
// scenario taps by path) do not depend on any of this.

#include <vector>

#include "platform/core/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class GameObject;
class Scene;

struct LaidOutElement {
  Ref<GameObject> object;
  Rect rect;              // screen pixels from the bottom-left
  float scale = 1;        // the canvas's scale factor: canvas units to pixels (font sizes too)
  float alpha = 1;        // the canvas groups' alphas multiplied
  bool interactive = false;  // has a live pointer handler and the groups let pointers through
};

// The elements in drawing order: canvases by sortingOrder (then scene
// order), and within a canvas parents before children, siblings in order,
// so a later element is drawn over an earlier one. Inactive objects and
// everything under them are left out.
std::vector<LaidOutElement> layoutScene(const Scene& scene, Vec2 screenSize);
// One canvas root on its own (sortingOrder does not matter here).
std::vector<LaidOutElement> layoutCanvas(GameObject& canvasRoot, Vec2 screenSize);

// The topmost interactive element containing `point`, or null: what a
// pointer pressed there would reach.
GameObject* hitTest(const std::vector<LaidOutElement>& elements, Vec2 point);

}  // namespace platform
