#include "garage/car_framing.h"

#include <algorithm>
#include <cmath>

#include "garage/GarageCamera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/layout.h"

namespace game {

namespace {

// Where the element lies on the screen now, through its outermost canvas.
bool screenRect(platform::GameObject& element, platform::Vec2 screen, platform::Rect& rect) {
  platform::GameObject* root = nullptr;
  for (platform::GameObject* o = &element; o; o = o->parent())
    if (o->getComponent<platform::Canvas>()) root = o;
  if (!root) return false;
  for (const platform::LaidOutElement& e : platform::layoutCanvas(*root, screen))
    if (e.object.get() == &element) {
      rect = e.rect;
      return rect.width > 0 && rect.height > 0;
    }
  return false;
}

}  // namespace

void CarFraming::Update() {
  auto* camera = gameObject().getComponent<platform::Camera>();
  auto* orbit = gameObject().getComponent<GarageCamera>();
  if (!camera || !orbit) return;
  const bool shown = panel && panel->activeInHierarchy() && freeSpace;
  if (!shown) {
    if (framing_) {
      camera->lensShift = {0, 0};
      orbit->minDistance = orbit->defaultMinDistance;
      for (const auto& o : wasShown_)
        if (o) o->SetActive(true);
      wasShown_.clear();
    }
    framing_ = false;
    return;
  }
  for (const auto& o : putAway)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      wasShown_.push_back(o);
    }
  const platform::Screen& s = world().service<platform::Screen>();
  const platform::Vec2 screen{static_cast<float>(s.width()), static_cast<float>(s.height())};
  platform::Rect free;
  if (!screenRect(freeSpace->gameObject(), screen, free)) return;
  camera->lensShift = {free.center().x / screen.x - 0.5f, free.center().y / screen.y - 0.5f};

  // The widest angle the free part allows round the view's centre, as a tangent.
  const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 1.0f, 170.0f) * 0.5f * platform::kDeg2Rad);
  const float fits = std::min(free.height / screen.y * tanHalf, free.width / screen.x * tanHalf * camera->aspect());
  // A sphere of `reach` at distance d spans an angle whose tangent is reach / sqrt(d^2 - reach^2).
  const float needed = reach * std::sqrt(1 + 1 / (fits * fits));
  orbit->minDistance = needed;
  orbit->maxDistance = std::max(orbit->maxDistance, needed);
  if (!framing_ || orbit->desiredDistance < needed) orbit->desiredDistance = needed;
  // The orbit moves only while it steers: let it reach the framing distance.
  if (std::fabs(orbit->currentDistance - needed) > 0.01f * needed && orbit->currentDistance < needed)
    orbit->timerResetTime = std::max(orbit->timerResetTime, 1.0f);
  framing_ = true;
}

}  // namespace game
