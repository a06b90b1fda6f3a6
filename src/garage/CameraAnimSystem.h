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
  platform::Ref<platform::Text> CarsName;
  platform::Ref<platform::GameObject> MainUI;
  platform::Ref<platform::GameObject> MainCanvas;
  platform::Ref<platform::GameObject> CarSelectionUI;
  platform::Ref<platform::GameObject> GiftUI;
  platform::Ref<platform::GameObject> Videos;
  platform::Ref<platform::GameObject> GarageCamera;
  platform::Ref<platform::GameObject> Driver;
  platform::Ref<KX_MainMenuHandler> MainSc;
  platform::Ref<StatsShower> Stats;
  platform::Ref<ColorAndTextChanger> a3DCanvasChanger;
  // The showcase's own stars under its caption; the garage's caption floats
  // over the lift and would land on the showcase's words, so it is put away.
  platform::Ref<ColorAndTextChanger> ShowcaseStars;
  platform::Ref<platform::GameObject> BGsound;
  platform::Ref<platform::GameObject> CarsNameAudio;
  platform::Ref<platform::GameObject> CarAnim;

  // Shows car `index` in the showcase (a purchase in the garage, a case win),
  // with its name as caption.
  void PlayCarAnim(int index);
  // Shows the garage's current car in the showcase, with its name as caption.
  void PlayCarAnimBought();
  // Leaves the showcase for the car-selection layout.
  void Close();

  // Defined in the .cpp: the component references need the full types.
  static void reflect(platform::Reflect<CameraAnimSystem>& r);

 private:
  // CarsName = the display name of the garage's current car.
  void showCarsName();
  void showGarageCaption(bool on);
};

}  // namespace game
