#pragma once
// Horns and sirens: the horn chosen per car in the garage (TuneHorn) and
// sounded from the race's horn button (ClickHorn), the button that holds the
// high beam on while pressed (Horn), the bomb mode's siren (Sirens), and the
// marker on a car's siren models that the siren manager switches.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"
#include "platform/racing/siren_manager.h"
#include "platform/ui/pointer.h"

namespace game {

class TuneHorn : public platform::Component {
 public:
  std::vector<platform::AudioClip> HornSounds;
  std::vector<platform::Ref<platform::GameObject>> Ticks;

  // A garage horn button: previews horn x, ticks it, stores it for the car.
  void onHornClicked(int x);
  static void reflect(platform::Reflect<TuneHorn>& r);
};

class ClickHorn : public platform::Component {
 public:
  static constexpr int kDefaultHorn = 7;
  std::vector<platform::AudioClip> Horns;
  platform::Ref<platform::AudioSource> AS;

  void Start() override;
  // Takes the car's stored horn (7 when none) on the button's sound source.
  void Set();
  // The horn button: the horn from its start.
  void Clicked();
  static void reflect(platform::Reflect<ClickHorn>& r);

 private:
  platform::Sequence setLater();
};

class Horn : public platform::Component, public platform::PointerHandler {
 public:
  bool isPressing = false;

  void OnPointerDown(const platform::PointerData&) override { isPressing = true; }
  void OnPointerUp(const platform::PointerData&) override { isPressing = false; }
  void Update() override;
  static void reflect(platform::Reflect<Horn>& r) { r.field("isPressing", &Horn::isPressing); }
};

class Sirens : public platform::Component {
 public:
  static constexpr int kBombMode = 3;
  int selectedModeIndex = 0;
  platform::Ref<platform::GameObject> AnimSiren;

  void Start() override;
  // The light bar rides on the player's car roof, wherever the camera is.
  void LateUpdate() override;
  static void reflect(platform::Reflect<Sirens>& r) {
    r.field("selectedModeIndex", &Sirens::selectedModeIndex).field("AnimSiren", &Sirens::AnimSiren);
  }
};

// On each siren model of a car; the siren manager shows the stored one.
class KX_VehicleUpgrade_Siren : public platform::SirenModel {
 public:
  static void reflect(platform::Reflect<KX_VehicleUpgrade_Siren>&) {}
};

}  // namespace game
