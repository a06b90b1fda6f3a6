#include "platform/services.h"

#include <memory>

#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/store/profile_store.h"
#include "platform/ui/event_system.h"

namespace platform {

namespace {
// Marks a world whose services are set up.
struct ServicesInstalled {};

template <class T>
void keep(World& world) {
  if (!world.hasService<T>()) world.setService(std::make_shared<T>());
}

// The phase hooks of the installed store, so a replacement can take them over.
struct StoreHooks {
  int commit = 0;
  int shutdown = 0;
};
}  // namespace

void installStore(World& world, std::shared_ptr<ProfileStore> store) {
  if (!store) return;
  auto& hooks = world.service<StoreHooks>();
  if (world.hasStore()) {
    world.store().flush();
    world.removePhaseHook(hooks.commit);
    world.removePhaseHook(hooks.shutdown);
  }
  world.setStoreSlot(store);
  ProfileStore* s = store.get();
  hooks.commit = world.addPhaseHook(Phase::Commit, [s] { s->commitFrame(); });
  hooks.shutdown = world.addPhaseHook(Phase::Shutdown, [s] { s->flush(); });
}

void installServices(World& world) {
  if (world.hasService<ServicesInstalled>()) return;
  world.setService(std::make_shared<ServicesInstalled>());

  // A service already set (or already used) keeps its state.
  keep<Input>(world);
  keep<EventSystem>(world);
  keep<AudioListener>(world);
  if (!world.hasService<Advertising>()) world.setService<Advertising>(std::make_shared<SimulatedAds>(&world.time()));
  keep<Reachability>(world);
  keep<Application>(world);
  keep<Screen>(world);
  keep<RenderSettings>(world);
  keep<QualitySettings>(world);

  // Looked up each frame: a test may swap a service for its own.
  if (!world.hasStore()) installStore(world, std::make_shared<MemoryStore>());

  installPhysics(world);
  installNetwork(world);

  World* w = &world;
  // Fingers reach the interface before anything updates, through the camera the screen shows.
  world.addPhaseHook(Phase::Input, [w] {
    const Screen& screen = w->service<Screen>();
    const ScreenProjector project = [w](Vec3 p, Vec2& at) { return Camera::projectToScreen(*w, p, at); };
    w->service<EventSystem>().process(*w, {static_cast<float>(screen.width()), static_cast<float>(screen.height())}, project);
  });
  world.addPhaseHook(Phase::Audio, [w] { w->service<AudioListener>().advance(w->time().unscaledDeltaTime()); });
  world.addPhaseHook(Phase::LateUpdate, [w] { w->service<Input>().endFrame(); });
}

}  // namespace platform
