#include "garage/CameraDragController.h"

#include "platform/engine/world.h"

namespace game {

platform::Signal<bool> CameraDragController::onDragEvent;
CameraDragController& CameraDragController::Instance() {
  platform::World* w = platform::World::current();
  if (auto* surface = w ? w->instance<CameraDragController>() : nullptr) return *surface;
  // A garage without a drag surface: nobody can be dragging.
  static CameraDragController standBy;
  standBy.isPressing = false;
  return standBy;
}

CameraDragController::~CameraDragController() = default;

void CameraDragController::Awake() { world().setInstance(this); }

// A hidden surface gets no end-of-drag; it must not hold the camera awake.
void CameraDragController::OnDisable() { isPressing = false; }

void CameraDragController::OnDrag(const platform::PointerData&) { isPressing = true; }

void CameraDragController::OnEndDrag(const platform::PointerData&) { isPressing = false; }

void CameraDragController::OnBeginDrag(const platform::PointerData&) {
  world().log().info("Pointer Down");
  if (!onDragEvent.empty()) onDragEvent.raise(true);
}

void CameraDragController::OnPointerUp(const platform::PointerData&) {
  world().log().info("Pointer Up");
  if (!onDragEvent.empty()) onDragEvent.raise(false);
}

}  // namespace game
