/*
 * Holds three separate scene behaviours that share no state. EnvoChanger swaps the surroundings
 * between garage and tuning, interiorsystem switches a car's cabin model against its outside part
 * by camera mode, and decal_shift moves its object up to the surface in front of it. The first two
 * act only when their operations are called, while decal_shift also checks a flag in Update.
 */
#include "garage/scenery.h"

#include "driving/RadioScript.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/render/effects.h"
#include "platform/render/render_settings.h"

namespace game {

// Both switches run through here with the on and off objects exchanged. The render settings belong
// to a service of the world, so the new sky and reflection hold beyond this component. An unset
// object or light is skipped and the rest still applies.
void EnvoChanger::show(const std::string& sky, const std::string& reflection, platform::GameObject* on,
                       platform::GameObject* off, float light) {
  platform::RenderSettings& look = world().service<platform::RenderSettings>();
  look.customReflection = reflection;
  look.skybox = sky;
  if (on) on->SetActive(true);
  if (off) off->SetActive(false);
  if (platform::Light* sun = DirectionLight.get()) sun->intensity = light;
}

void EnvoChanger::totuning() { show(skytuning, reftuning, TuningEnvo.get(), GarageEnvo.get(), LightTuning); }
void EnvoChanger::togarage() { show(skygarage, refgarage, GarageEnvo.get(), TuningEnvo.get(), LightGarage); }

void EnvoChanger::reflect(platform::Reflect<EnvoChanger>& r) {
  r.field("skygarage", &EnvoChanger::skygarage)
      .field("skytuning", &EnvoChanger::skytuning)
      .field("TuningEnvo", &EnvoChanger::TuningEnvo)
      .field("GarageEnvo", &EnvoChanger::GarageEnvo)
      .field("refgarage", &EnvoChanger::refgarage)
      .field("reftuning", &EnvoChanger::reftuning)
      .field("garageint", &EnvoChanger::garageint)
      .field("tuningint", &EnvoChanger::tuningint)
      .field("DirectionLight", &EnvoChanger::DirectionLight)
      .field("LightTuning", &EnvoChanger::LightTuning)
      .field("LightGarage", &EnvoChanger::LightGarage)
      .op("totuning", &EnvoChanger::totuning)
      .op("togarage", &EnvoChanger::togarage);
}

// Gives the three named modes fixed numbers that do not depend on the enum's own values. Any other
// mode is raised by 3, so one with the enum value 0 becomes 3 and is not mistaken for the top
// view.
int interiorsystem::viewMode(const platform::KX_CarCamera& c) {
  switch (c.cameraMode) {
    case platform::CameraMode::TOP: return 0;
    case platform::CameraMode::TPS: return 1;
    case platform::CameraMode::FPS: return 2;
    default: return 3 + static_cast<int>(c.cameraMode);
  }
}

namespace {

struct Cabin {
  platform::GameObject* model = nullptr;      // the cabin, seen from inside
  platform::GameObject* bodyParts = nullptr;  // the cabin's outside, on the body
};

// The paths begin with the tagged player's name, so the lookup follows whichever car carries the
// tag. Without a player both pointers stay null, and callers stop when the model is null.
Cabin findCabin(platform::World& world) {
  platform::GameObject* player = world.findWithTag("Player");
  if (!player) return {};
  return {world.find(player->name() + "/car/Inter", true), world.find(player->name() + "/car/Body/inter", true)};
}

}  // namespace

// Tests for view 1 where checkinstart tests for view 2, so in those two views the same camera
// gives opposite results. With no camera set, both turn the model off and the outside part on.
void interiorsystem::checkingforinterior() {
  const Cabin cabin = findCabin(world());
  if (!cabin.model) return;
  const bool thirdPerson = camera && viewMode(*camera) == 1;
  RESLoader* sound = nullptr;
  if (auto* car = world().findObjectOfType<platform::VehicleController>())
    sound = car->gameObject().getComponentInChildren<RESLoader>(true);
  setActive(cabin.model, thirdPerson);
  setActive(cabin.bodyParts, !thirdPerson);
  if (sound) {
    setActive(sound->inter.get(), thirdPerson);
    setActive(sound->exter.get(), !thirdPerson);
  }
}

void interiorsystem::checkinstart() {
  const Cabin cabin = findCabin(world());
  if (!cabin.model) return;
  const bool firstPerson = camera && viewMode(*camera) == 2;
  setActive(cabin.model, firstPerson);
  setActive(cabin.bodyParts, !firstPerson);
}

void interiorsystem::reflect(platform::Reflect<interiorsystem>& r) {
  r.field("camera", &interiorsystem::camera)
      .op("checkingforinterior", &interiorsystem::checkingforinterior)
      .op("checkinstart", &interiorsystem::checkinstart);
}

void decal_shift::Update() {
  if (!PressHereToMove) return;
  DoMoveDecal();
  // Cleared even when the ray hit nothing, so setting the flag once gives one attempt.
  PressHereToMove = false;
}

void decal_shift::DoMoveDecal() {
  constexpr float kUnlimited = 1e6f;
  const platform::Vec3 ahead = transform().forward();
  platform::RaycastHit hit;
  if (!world().service<platform::Physics>().Raycast(transform().position(), ahead, kUnlimited, &hit)) return;
  // A hit exactly at LookDistance is already too far and leaves the object where it is.
  if (!(hit.distance < LookDistance)) return;
  // Stops Bias short of the surface: a hit at distance 2 with a Bias of 0.5 moves the object 1.5
  // ahead. Running again from there against the same surface moves it by 0, and a hit nearer than
  // Bias pushes it back.
  transform().setPosition(transform().position() + ahead * (hit.distance - Bias));
}

void decal_shift::reflect(platform::Reflect<decal_shift>& r) {
  r.field("PressHereToMove", &decal_shift::PressHereToMove)
      .field("LookDistance", &decal_shift::LookDistance)
      .field("Bias", &decal_shift::Bias)
      .op("DoMoveDecal", &decal_shift::DoMoveDecal);
}

}  // namespace game
