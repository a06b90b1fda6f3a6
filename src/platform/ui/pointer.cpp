/*
 * Delivers pointer events to the handlers on one object. The live handlers are gathered first and
 * then called one at a time through runGuarded, and a tap is three such deliveries in a row.
 */
#include "platform/ui/pointer.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/binding.h"
#include "platform/ui/canvas_group.h"

namespace platform {

int sendPointerEvent(GameObject& object, PointerEvent event, const PointerData& data) {
  if (!object.activeInHierarchy() || !groupsAllowPointers(object)) return 0;
  // Collected first: a handler may add components to the object.
  std::vector<std::pair<Component*, PointerHandler*>> handlers;
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& c = object.componentAt(i);
    if (!c.isActiveAndEnabled()) continue;
    // PointerHandler is not a Component, so this casts across to the sibling base. Both pointers
    // are kept: one for the enabled check and the guard, the other for the call.
    if (auto* h = dynamic_cast<PointerHandler*>(&c)) handlers.emplace_back(&c, h);
  }
  int called = 0;
  for (auto [c, h] : handlers) {
    // An earlier handler may have switched this one off.
    if (!c->isActiveAndEnabled()) continue;
    detail::runGuarded(*c, "A pointer event", [&, h = h] {
      switch (event) {
        case PointerEvent::Down: h->OnPointerDown(data); break;
        case PointerEvent::Up: h->OnPointerUp(data); break;
        case PointerEvent::Click: h->OnPointerClick(data); break;
        case PointerEvent::BeginDrag: h->OnBeginDrag(data); break;
        case PointerEvent::Drag: h->OnDrag(data); break;
        case PointerEvent::EndDrag: h->OnEndDrag(data); break;
      }
    });
    ++called;
  }
  return called;
}

int tap(GameObject& object, const PointerData& data) {
  // Each delivery checks the object again, so if a Down handler deactivates it, Up and Click reach
  // nothing and the tap returns 0.
  sendPointerEvent(object, PointerEvent::Down, data);
  sendPointerEvent(object, PointerEvent::Up, data);
  return sendPointerEvent(object, PointerEvent::Click, data);
}

}  // namespace platform
