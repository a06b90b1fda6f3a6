/*
 * Turns anchors, pivot and offsets into a pixel rectangle, and a screen size into the factor those
 * offsets are multiplied by. RectTransform::place takes that factor and the parent's finished
 * rectangle, so a parent must be placed before its children. Neither calculation changes any
 * state, and the reflect functions tie field names to members.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect RectTransform::place(const Rect& parent, float scale) const {
  const Vec2 origin{parent.x, parent.y};
  const Vec2 parentSize{parent.width, parent.height};
  const Vec2 lo = origin + anchorMin * parentSize;
  const Vec2 hi = origin + anchorMax * parentSize;
  // Anchors 0 and 1 in a parent 200 wide, with sizeDelta -20 at scale 2, give 200 - 40 = 160.
  const Vec2 size = glm::max(hi - lo + sizeDelta * scale, Vec2(0, 0));
  // The pivot sits at the same fraction of the anchor span as of the element.
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition * scale;
  const Vec2 corner = pivotAt - size * pivot;
  return {corner.x, corner.y, size.x, size.y};
}

void RectTransform::reflect(Reflect<RectTransform>& r) {
  r.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("mayOverlap", &RectTransform::mayOverlap);
}

float Canvas::scaleFactor(Vec2 screenSize) const {
  // A degenerate reference (zero, negative, NaN) lays out 1:1 rather than blowing up.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  if (!(screenSize.x > 0 && screenSize.y > 0)) return 1;
  if (fitReference) return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
  // NaN is replaced first because std::clamp would pass it on and the scale would become NaN.
  const float match = std::isnan(matchWidthOrHeight) ? 0.0f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  // At match 0.5, twice the reference width and half its height give logs 1 and -1, which blend to
  // 0: scale 1.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::reflect(Reflect<Canvas>& r) {
  r.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("fitReference", &Canvas::fitReference)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("worldSpace", &Canvas::worldSpace);
}

}  // namespace platform
