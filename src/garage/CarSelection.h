#pragma once
// The car strip under the garage: numbered car buttons with a selection
// outline and a bought tick per car, a spoken name and icon for some cars,
// the last-car layout, and the store rating link.

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/widgets.h"

namespace platform {
class VehicleSceneManager;
}

namespace game {

class KX_MainMenuHandler;
class ColorAndTextChanger;

class CarSelection : public platform::Component {
 public:
  platform::VehicleSceneManager* ZPT = nullptr;
  std::vector<platform::Image*> CarsTicks;        // selection outline, index = car index
  std::vector<platform::Image*> CarsBoughtTicks;  // bought tick, index = car index
  KX_MainMenuHandler* MainSc = nullptr;
  ColorAndTextChanger* CTsc = nullptr;
  // Cars with a spoken name and an icon; the two lists after it run parallel.
  std::vector<std::string> CarsNamesAddiotional;
  std::vector<platform::AudioClip> AudioCarsNames;
  std::vector<platform::Picture> CarsIcons;
  platform::AudioSource* ASCarsNames = nullptr;
  platform::Image* CarsIcon = nullptr;
  std::vector<platform::GameObject*> DisableUIForLastCar;
  platform::GameObject* EnableUIForLastCar = nullptr;
  std::vector<platform::GameObject*> RestCarsThings;
  std::string IosRate;
  std::string AndroidRate;

  void Start() override;

  // A numbered car button, counting from 1.
  void SelectCar(int cnt);
  // Brings the strip in line with the garage's current car.
  void NextPrev();
  void SetOutlines(int index);
  void SetTicks();
  void CheckForAdditionalThings();
  void CheckLastCar();
  // Opens the store page for rating the game.
  void WriteCar();

  static void reflect(platform::Reflect<CarSelection>& r);

 private:
  KX_MainMenuHandler* garage() const;
};

}  // namespace game
