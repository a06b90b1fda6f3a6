#include "multiplayer/KX_UI_PlayerNameTag.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {
// The race's driving camera is tagged for the car camera, not as the main
// one: without a main camera the first camera of the scene projects.
platform::Camera* viewingCamera(platform::World& w) {
  if (auto* main = platform::Camera::main(w)) return main;
  return w.findObjectOfType<platform::Camera>();
}
}  // namespace

void KX_UI_PlayerNameTag::Initialize(platform::GameObject* car, const std::string& nickName) {
  player = car;
  if (platform::Text* text = playerName.get()) text->setText(nickName);
}

float KX_UI_PlayerNameTag::opacityAt(float depth) {
  const float d = depth / 50;
  const float opacity = d >= 0 ? 5 - 5 * std::min(d, 1.0f) : 5;
  return std::clamp(opacity, 0.0f, 1.0f);
}

void KX_UI_PlayerNameTag::LateUpdate() {
  platform::GameObject* car = player.get();
  if (!car) return;
  platform::Camera* camera = viewingCamera(world());
  if (!camera) return;
  const platform::Vec3 projected = camera->worldToScreenPoint(car->transform().position() + offset);
  const platform::Vec3 at = projected.z > 0 ? projected : kOffScreen;
  transform().setPosition(at);
  if (auto* rect = gameObject().getComponent<platform::RectTransform>()) {
    // The layout counts in the canvas's reference pixels, the camera in the screen's.
    float scale = 1;
    for (platform::GameObject* o = &gameObject(); o; o = o->parent())
      if (auto* canvas = o->getComponent<platform::Canvas>()) {
        scale = canvas->scaleFactor({static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())});
        break;
      }
    rect->anchoredPosition = platform::Vec2{at.x, at.y} / (scale > 0 ? scale : 1.0f);
  }
  if (platform::CanvasGroup* group = cGroup.get()) group->setAlpha(opacityAt(projected.z));
}

void KX_UI_PlayerNameTag::reflect(platform::Reflect<KX_UI_PlayerNameTag>& r) {
  r.field("player", &KX_UI_PlayerNameTag::player)
      .field("offset", &KX_UI_PlayerNameTag::offset)
      .field("cGroup", &KX_UI_PlayerNameTag::cGroup)
      .field("playerName", &KX_UI_PlayerNameTag::playerName);
}

}  // namespace game
