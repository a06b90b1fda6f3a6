#pragma once
// The garage's full-screen transparent drag surface: tells the orbit camera
// whether the player is dragging on it.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/pointer.h"
#include "platform/engine/signal.h"

namespace game {

class CameraDragController : public platform::Component, public platform::PointerHandler {
 public:
  bool isPressing = false;

  // Raised with true when a drag begins and false when the pointer lifts.
  static platform::Signal<bool> onDragEvent;

  // The drag surface of the running scene; without one, a stand-by that
  // never reports pressing.
  static CameraDragController& Instance();

  CameraDragController() = default;
  CameraDragController(const CameraDragController& other) = default;
  ~CameraDragController() override;

  void Awake() override;
  void OnDisable() override;

  void OnDrag(const platform::PointerData&) override;
  void OnEndDrag(const platform::PointerData&) override;
  void OnBeginDrag(const platform::PointerData&) override;
  void OnPointerUp(const platform::PointerData&) override;

  static void reflect(platform::Reflect<CameraDragController>& r) { r.field("isPressing", &CameraDragController::isPressing); }

 private:
};

}  // namespace game
