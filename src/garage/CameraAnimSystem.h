#pragma once
// The purchase presentation: after a purchase or a case win the orbit
// camera and the garage interface make way for an animated showcase of the
// car (the CarAnim rig with its own camera); Close brings the garage back.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class KX_MainMenuHandler;
class StatsShower;
class ColorAndTextChanger;

class CameraAnimSystem : public platform::Component {
 public:
  platform::Text* CarsName = nullptr;
  platform::GameObject* MainUI = nullptr;
  platform::GameObject* MainCanvas = nullptr;
  platform::GameObject* CarSelectionUI = nullptr;
  platform::GameObject* GiftUI = nullptr;
  platform::GameObject* Videos = nullptr;
  platform::GameObject* GarageCamera = nullptr;
  platform::GameObject* Driver = nullptr;
  KX_MainMenuHandler* MainSc = nullptr;
  StatsShower* Stats = nullptr;
  ColorAndTextChanger* a3DCanvasChanger = nullptr;
  platform::GameObject* BGsound = nullptr;
  platform::GameObject* CarsNameAudio = nullptr;
  platform::GameObject* CarAnim = nullptr;

  // Shows car `index` in the showcase (a purchase in the garage, a case win).
  void PlayCarAnim(int index);
  // Shows the garage's current car in the showcase, with its name as caption.
  void PlayCarAnimBought();
  // Leaves the showcase for the car-selection layout.
  void Close();

  // Defined in the .cpp: the component references need the full types.
  static void reflect(platform::Reflect<CameraAnimSystem>& r);
};

}  // namespace game
