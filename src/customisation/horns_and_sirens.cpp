/*
 * Links the garage's horn choice to the race's horn button, and drives the high beam and the bomb
 * mode's siren. TuneHorn stores a horn index under the active car's name; ClickHorn reads it back
 * under the same name and loads the clip that its button plays. Horn and Sirens look up the active
 * car on each update, so they follow a car switch.
 */
#include "customisation/horns_and_sirens.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/render/car_model.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

namespace {

// The car the garage shows or the race drives.
platform::VehicleController* activeCar() {
  platform::VehicleSceneManager* registry = platform::VehicleSceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

// An empty name means there is no active car; callers test for it before building a key.
std::string carIdentity() {
  platform::VehicleController* car = activeCar();
  return car ? car->gameObject().name() : std::string();
}

}  // namespace

void TuneHorn::onHornClicked(int x) {
  // Rejected before anything changes, so the sound, the ticks and the stored horn stay as they
  // were.
  if (x < 0 || x >= static_cast<int>(HornSounds.size())) {
    world().log().warning("TuneHorn: no horn " + std::to_string(x));
    return;
  }
  if (auto* source = gameObject().getComponent<platform::AudioSource>()) {
    source->setClip(HornSounds[static_cast<size_t>(x)]);
    source->Play();
  }
  for (size_t i = 0; i < Ticks.size(); ++i)
    if (platform::GameObject* tick = Ticks[i].get()) tick->SetActive(static_cast<int>(i) == x);
  // Looked up after the preview, so the horn still sounds and is ticked when there is no car to
  // store it for.
  const std::string car = carIdentity();
  if (car.empty()) {
    world().log().warning("TuneHorn: no car on show; the horn is not stored");
    return;
  }
  world().store().SetInt(hornKey(car), x);
}

void TuneHorn::reflect(platform::Reflect<TuneHorn>& r) {
  r.field("HornSounds", &TuneHorn::HornSounds).field("Ticks", &TuneHorn::Ticks).op("onHornClicked", &TuneHorn::onHornClicked);
}

void ClickHorn::Start() { StartSequence(setLater()); }

platform::Sequence ClickHorn::setLater() {
  // Set reads the active car's name, so a car registered during this second still gets its own
  // horn.
  co_await platform::WaitSeconds(1);
  Set();
}

void ClickHorn::Set() {
  AS = gameObject().getComponent<platform::AudioSource>();
  const std::string car = carIdentity();
  int index = car.empty() ? kDefaultHorn : world().store().GetInt(hornKey(car), kDefaultHorn);
  if (index < 0 || index >= static_cast<int>(Horns.size())) {
    // A stored index from another build of the horn list: the default horn.
    world().log().warning("ClickHorn: no horn " + std::to_string(index) + "; the default one sounds");
    index = kDefaultHorn;
  }
  // The default needs this check too: a list of seven or fewer clips has no index 7, and the
  // source then keeps its clip.
  if (AS && index < static_cast<int>(Horns.size())) AS->setClip(Horns[static_cast<size_t>(index)]);
}

void ClickHorn::Clicked() {
  if (platform::AudioSource* source = AS.get()) source->Play();
}

void ClickHorn::reflect(platform::Reflect<ClickHorn>& r) {
  r.field("Horns", &ClickHorn::Horns).field("AS", &ClickHorn::AS).op("Set", &ClickHorn::Set).op("Clicked", &ClickHorn::Clicked);
}

void Horn::Update() {
  // Written on every update, pressed or not, so releasing the button turns the beam off and a
  // value set elsewhere is overwritten.
  if (platform::VehicleController* car = activeCar()) car->highBeamHeadLightsOn = isPressing;
}

void Sirens::Start() {
  platform::GameObject* holder = world().findWithTag("Sirens");
  auto* siren = holder ? holder->getComponent<platform::AudioSource>() : nullptr;
  selectedModeIndex = world().store().GetInt(kSelectedModeIndex, 0);
  const bool bomb = selectedModeIndex == kBombMode;
  if (siren) {
    if (bomb)
      siren->Play();
    else
      siren->Stop();
  }
  // Outside bomb mode the bar is inactive, which also makes LateUpdate return early.
  if (platform::GameObject* anim = AnimSiren.get()) anim->SetActive(bomb);
}

void Sirens::LateUpdate() {
  platform::GameObject* bar = AnimSiren.get();
  platform::VehicleController* car = activeCar();
  if (!bar || !car || !bar->activeSelf()) return;
  // The middle of a body made by code's roof; a car without one gets a
  // roof at a saloon's height over its middle.
  const platform::Transform* frame = &car->transform();
  platform::Vec3 roof{0, 1.5f, 0};
  if (const auto* body = car->gameObject().getComponentInChildren<platform::CarBody>(); body && body->problem().empty()) {
    frame = &body->transform();
    // The z offset is the roof's middle measured from the body's middle. With length 4 and roof
    // ends at 0.4 and 0.8, it is 4 × (0.5 − 0.6) = −0.4.
    roof = {0, body->roofHeight + 0.06f, body->length * (0.5f - (body->roofFrontAt + body->roofBackAt) / 2)};
  }
  // The offset is in the frame's own space, so it is transformed to keep the bar on the roof when
  // the car tilts or turns.
  bar->transform().setPosition(frame->transformPoint(roof));
  bar->transform().setRotation(frame->rotation());
}

}  // namespace game
