/*
 * Switches the garage between its normal view and the car showcase by turning groups of objects on
 * and off. Both ways in hide the garage's interface, camera and sounds, turn on CarAnim and set
 * the caption; PlayCarAnim also spawns the car first. Close reverses the switch but lands on the
 * car-selection layout, whatever was open before. The caption is read from the garage controller's
 * current car, so that car has to be in place beforehand.
 */
#include "garage/CameraAnimSystem.h"

#include <initializer_list>
#include <string>

#include "garage/ColorAndTextChanger.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {
void setActive(std::initializer_list<platform::GameObject*> objects, bool active) {
  // Objects the scene left out are skipped.
  for (platform::GameObject* o : objects)
    if (o) o->SetActive(active);
}
}  // namespace

// The spawn has to come before showCarsName, which reads MainSc->currentCar; the other way round
// the caption would name the previous car.
void CameraAnimSystem::PlayCarAnim(int index) {
  setActive({MainCanvas, GarageCamera, Driver, BGsound, CarsNameAudio}, false);
  if (MainSc) {
    MainSc->SpawnCar(index);
    MainSc->carIndex = index;
  } else {
    // Only a warning: the showcase still opens, without a new car.
    world().log().warning("CameraAnimSystem: no garage controller (MainSc) set; car " + std::to_string(index) + " is not shown");
  }
  setActive({CarAnim}, true);
  showCarsName();
  if (Stats) Stats->UpdateStats();
  // The caption waits a moment itself, so the new car is registered first.
  if (a3DCanvasChanger) a3DCanvasChanger->change();
}

// Spawns nothing and leaves the stats alone, as the car is already the garage's current one.
void CameraAnimSystem::PlayCarAnimBought() {
  setActive({MainCanvas, GarageCamera, Driver, BGsound, CarsNameAudio}, false);
  showCarsName();
  setActive({CarAnim}, true);
}

void CameraAnimSystem::showCarsName() {
  // With no caption text set, the garage caption also stays visible and the stars are not
  // refreshed.
  if (!CarsName) return;
  // The controller and its car are both tested, since either may be absent; each case ends in the
  // warning below.
  const UIInfos* infos = (MainSc && MainSc->currentCar) ? MainSc->currentCar->gameObject().getComponent<UIInfos>() : nullptr;
  if (infos)
    CarsName->setText(infos->Name);
  else
    world().log().warning("CameraAnimSystem: the garage shows no car with UIInfos; the showcase caption is unchanged");
  showGarageCaption(false);
  // The stars wait a moment themselves, so the new car is registered first.
  if (ShowcaseStars) ShowcaseStars->change();
}

void CameraAnimSystem::showGarageCaption(bool on) {
  // Its canvas is switched, not the caption itself, so the caption still
  // follows the car on show meanwhile.
  if (!a3DCanvasChanger) return;
  // The canvas is searched for from the caption's object upwards, so anything else drawn on that
  // canvas is switched with it.
  if (auto* canvas = a3DCanvasChanger->gameObject().getComponentInParent<platform::Canvas>()) canvas->setEnabled(on);
}

void CameraAnimSystem::Close() {
  setActive({MainCanvas}, true);
  // These panels sit out the return even if the showcase was opened from one of them, for example
  // after a case win.
  setActive({MainUI, GiftUI, Videos}, false);
  setActive({CarSelectionUI, GarageCamera, Driver, BGsound, CarsNameAudio}, true);
  setActive({CarAnim}, false);
  showGarageCaption(true);
}

void CameraAnimSystem::reflect(platform::Reflect<CameraAnimSystem>& r) {
  // The quoted names are separate from the C++ ones, so renaming a member does not rename what
  // scenes refer to.
  r.field("CarsName", &CameraAnimSystem::CarsName)
      .field("MainUI", &CameraAnimSystem::MainUI)
      .field("MainCanvas", &CameraAnimSystem::MainCanvas)
      .field("CarSelectionUI", &CameraAnimSystem::CarSelectionUI)
      .field("GiftUI", &CameraAnimSystem::GiftUI)
      .field("Videos", &CameraAnimSystem::Videos)
      .field("GarageCamera", &CameraAnimSystem::GarageCamera)
      .field("Driver", &CameraAnimSystem::Driver)
      .field("MainSc", &CameraAnimSystem::MainSc)
      .field("Stats", &CameraAnimSystem::Stats)
      .field("a3DCanvasChanger", &CameraAnimSystem::a3DCanvasChanger)
      .field("ShowcaseStars", &CameraAnimSystem::ShowcaseStars)
      .field("BGsound", &CameraAnimSystem::BGsound)
      .field("CarsNameAudio", &CameraAnimSystem::CarsNameAudio)
      .field("CarAnim", &CameraAnimSystem::CarAnim)
      .op("PlayCarAnim", &CameraAnimSystem::PlayCarAnim)
      .op("PlayCarAnimBought", &CameraAnimSystem::PlayCarAnimBought)
      .op("Close", &CameraAnimSystem::Close);
}

}  // namespace game
