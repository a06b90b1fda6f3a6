// Every behaviour type the platform offers to scene files, in one list.
// A type is registered under its class name.

#include "platform/platform_types.h"

#include "platform/anim/animation_events.h"
#include "platform/anim/animator.h"
#include "platform/anim/panel_effects.h"
#include "platform/audio/audio.h"
#include "platform/engine/reflection.h"
#include "platform/ui/on_screen_stick.h"
#include "platform/net/network_components.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/info_displayer.h"
#include "platform/racing/siren_manager.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/racing/ai_driver.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/car_sounds.h"
#include "platform/racing/network_car_sync.h"
#include "platform/racing/player_car_input.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_hud.h"
#include "platform/racing/race_menu.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/road.h"
#include "platform/racing/road_segments.h"
#include "platform/racing/traffic_car.h"
#include "platform/racing/traffic_pool.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/car_model.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/widgets.h"

namespace platform {

void registerPlatformTypes(TypeRegistry& registry) {
  // Interface
  registry.add<Text>();
  registry.add<InputField>();
  registry.add<Image>();
  registry.add<Slider>();
  registry.add<Button>();
  registry.add<CanvasGroup>();
  registry.add<RectTransform>();
  registry.add<Canvas>();
  // Sound, pictures, animation
  registry.add<AudioSource>();
  registry.add<Camera>();
  registry.add<ParticleSystem>();
  registry.add<Light>();
  registry.add<SceneLook>();
  registry.add<AnimationEvents>();
  // Drawing (an unknown mesh or a negative size fails the load naming the field)
  checkMeshOnLoad(registry.add<MeshRenderer>());
  checkCarBodyOnLoad(registry.add<CarBody>());
  // Physics (a bad size, mass or grid fails the load naming the field)
  checkOnLoad(registry.add<Rigidbody>());
  checkOnLoad(registry.add<BoxCollider>());
  checkOnLoad(registry.add<SphereCollider>());
  checkOnLoad(registry.add<CapsuleCollider>());
  checkOnLoad(registry.add<MeshCollider>());
  checkOnLoad(registry.add<HeightfieldCollider>());
  // Racing framework
  registry.add<VehicleController>();
  registry.add<VehicleSceneManager>();
  registry.add<PlayerVehicle>();
  registry.add<ModificationApplier>();
  registry.add<DestroyWhenSilent>();
  // Driving
  registry.add<PlayerCarInput>();
  registry.add<CarSounds>();
  registry.add<HoldButton>();
  // The car templates carry the network stand-ins, so they load with the cars.
  registry.add<NetworkView>();
  registry.add<VehicleNetworkSync>();
  // Road and traffic
  checkFieldsOnLoad(registry.add<Road>(), &Road::problem);
  checkFieldsOnLoad(registry.add<RoadSegments>(), &RoadSegments::problem);
  registry.add<TrafficCar>();
  registry.add<TrafficPool>();
  registry.add<AIDriver>();
  // Race
  registry.add<RaceController>();
  registry.add<RaceHud>();
  registry.add<RaceMenu>();
  registry.add<KX_CarCamera>();
  // Online race: a networked car's pose across the clients
  registry.add<NetworkCarSync>();
  // Drone mode: the propellers' animation and the touch sticks
  registry.add<Animator>();
  registry.add<SlideIn>();
  registry.add<CountUpText>();
  registry.add<OnScreenStick>();
  // Customisation: the upgrade manager, the siren slot, shop messages,
  // shared materials and the plates' text-mesh texts
  registry.add<KX_VehicleUpgrade_UpgradeManager>();
  registry.add<SirenManager>();
  registry.add<InfoDisplayer>();
  registry.add<SharedMaterial>();
  registry.add<TextMesh>();
}

}  // namespace platform
