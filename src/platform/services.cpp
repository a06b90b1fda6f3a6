#include "platform/services.h"

#include <memory>

#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace platform {

namespace {
// Marks a world whose services are set up.
struct ServicesInstalled {};

template <class T>
void keep(World& world) {
  if (!world.hasService<T>()) world.setService(std::make_shared<T>());
}
}  // namespace

void installServices(World& world) {
  if (world.hasService<ServicesInstalled>()) return;
  world.setService(std::make_shared<ServicesInstalled>());

  // A service already set (or already used) keeps its state.
  keep<Input>(world);
  keep<AudioListener>(world);
  if (!world.hasService<Advertising>()) world.setService<Advertising>(std::make_shared<SimulatedAds>(&world.time()));
  keep<Reachability>(world);
  keep<Application>(world);
  keep<Screen>(world);
  keep<RenderSettings>(world);
  keep<QualitySettings>(world);

  // Looked up each frame: a test may swap a service for its own.
  World* w = &world;
  world.addFrameListener(FramePhase::Begin, [w] { w->service<AudioListener>().advance(w->time().unscaledDeltaTime()); });
  world.addFrameListener(FramePhase::End, [w] { w->service<Input>().endFrame(); });
}

}  // namespace platform
