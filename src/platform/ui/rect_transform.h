#pragma once
// Where an interface element sits on the screen. A RectTransform places its
// object's rectangle inside the parent's: the anchors are fractions of the
// parent rectangle (min == max pins a point, min != max stretches), the pivot
// is the point of the element's own rectangle that anchoredPosition moves,
// and sizeDelta is the size beyond what the anchors span. Offsets are in
// canvas units; the Canvas at the root scales them to the window.

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

// Screen pixels, from the bottom-left corner.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges count as inside on the low side only, so two touching rects never both contain a point.
  bool contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  // Content's mark for a control meant to lie over others (a close button
  // on a panel's corner); the layout check lets it overlap.
  bool mayOverlap = false;

  // This element's rectangle inside `parent`, with offsets multiplied by
  // `scale` (the canvas's scale factor). A negative size comes out as zero.
  Rect place(const Rect& parent, float scale) const;

  static void reflect(Reflect<RectTransform>& r);
};

// The root of an interface: it covers the whole screen and scales its
// elements so a layout made for referenceResolution keeps its proportions
// in any window. matchWidthOrHeight 0 follows the width, 1 the height,
// between them a blend (on a log scale, so halving one and doubling the
// other cancel out).
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;
  // The whole reference area stays on every screen shape (a phone's 20:9,
  // an old 4:3): the scale follows the narrower side, and the extra room
  // goes to the edges the elements are anchored to. matchWidthOrHeight
  // then does not count.
  bool fitReference = false;
  // Canvases with a higher order are drawn later, on top.
  int sortingOrder = 0;
  // A canvas in the 3D world (a caption over a car, a name tag): instead of
  // covering the screen it is its RectTransform's size, with its pivot on
  // the screen point of its object, and it is left out while that point is
  // behind the camera.
  bool worldSpace = false;

  float scaleFactor(Vec2 screenSize) const;

  static void reflect(Reflect<Canvas>& r);
};

}  // namespace platform
