#pragma once
// Pointer events: a finger or the mouse on an interface element. Components
// that react to them also derive from PointerHandler and override the calls
// they need. The window (and the headless scenario runner) finds the element
// under the pointer and delivers the event with sendPointerEvent.

#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class GameObject;

struct PointerData {
  int pointerId = 0;           // finger id, or -1 for the left mouse button
  Vec2 position{0, 0};         // screen pixels
  Vec2 delta{0, 0};            // movement since the last event
  Vec2 pressPosition{0, 0};    // where the press began
  // The rectangle of the element the events go to, when it is laid out
  // on the screen (a slider reads where on it the finger is); else empty.
  Rect elementRect{};
};

enum class PointerEvent { Down, Up, Click, BeginDrag, Drag, EndDrag };

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}
  virtual void OnBeginDrag(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnEndDrag(const PointerData&) {}
};

// Delivers the event to every live component of `object` that handles
// pointers, in component order. Nothing reaches an object that is inactive
// or lies under a canvas group that lets pointers through. Returns how many
// handlers were called.
int sendPointerEvent(GameObject& object, PointerEvent event, const PointerData& data = {});

// A tap on the object: down, up, then click (what a button reacts to).
// Returns how many handlers took the click.
int tap(GameObject& object, const PointerData& data = {});

}  // namespace platform
