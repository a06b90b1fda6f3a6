#pragma once
// The opponent's nickname over its car. After all other per-frame work the
// tag is placed where the main camera sees the car (plus `offset`), or far
// off screen at (0, -5000, 0) when the car is behind the camera, and fades
// out between 40 and 50 units of depth.
//
// The tag's object is moved to the screen point (x, y in pixels, z the
// depth); a RectTransform on it gets the same point in its canvas's
// reference pixels as its anchored position, so lay the tag out with its
// anchors at the bottom-left corner of a full-screen parent.

#include <string>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class CanvasGroup;
class Text;
}  // namespace platform

namespace game {

class KX_UI_PlayerNameTag : public platform::Component {
 public:
  platform::Ref<platform::GameObject> player;  // the car followed
  platform::Vec3 offset{0, 2, 0};
  platform::Ref<platform::CanvasGroup> cGroup;
  platform::Ref<platform::Text> playerName;

  static constexpr platform::Vec3 kOffScreen{0, -5000, 0};

  void Initialize(platform::GameObject* car, const std::string& nickName);
  void LateUpdate() override;

  // The tag's opacity at a projected depth: fully shown up to 40, gone at 50.
  static float opacityAt(float depth);

  static void reflect(platform::Reflect<KX_UI_PlayerNameTag>& r);
};

}  // namespace game
