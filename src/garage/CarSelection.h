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
  platform::Ref<platform::VehicleSceneManager> ZPT;
  std::vector<platform::Ref<platform::Image>> CarsTicks;        // selection outline, index = car index
  std::vector<platform::Ref<platform::Image>> CarsBoughtTicks;  // bought tick, index = car index
  platform::Ref<KX_MainMenuHandler> MainSc;
  platform::Ref<ColorAndTextChanger> CTsc;
  // Cars with a spoken name and an icon; the two lists after it run parallel.
  std::vector<std::string> CarsNamesAddiotional;
  std::vector<platform::AudioClip> AudioCarsNames;
  std::vector<platform::Picture> CarsIcons;
  platform::Ref<platform::AudioSource> ASCarsNames;
  platform::Ref<platform::Image> CarsIcon;
  std::vector<platform::Ref<platform::GameObject>> DisableUIForLastCar;
  platform::Ref<platform::GameObject> EnableUIForLastCar;
  std::vector<platform::Ref<platform::GameObject>> RestCarsThings;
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
