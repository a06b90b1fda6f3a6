/*
 * Keeps the garage's car strip in step with the car on show. A numbered button sets the garage
 * controller's carIndex and has it spawn the car, while NextPrev leaves the car alone and redraws
 * the strip for the carIndex already set. Both then run the same steps: SetOutlines clears the
 * previous car's icon and voice, CheckForAdditionalThings brings them back if the shown car has
 * them, and CheckLastCar picks the layout. The outlines and the last-car layout go by index, but
 * icon and voice go by the name in the car's UIInfos.
 */
#include "garage/CarSelection.h"

#include "garage/ColorAndTextChanger.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/UIInfos.h"
#include "platform/app/application.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "profile/KX_API.h"

namespace game {

namespace {
void setAll(const std::vector<platform::Ref<platform::GameObject>>& objects, bool on) {
  for (platform::GameObject* o : objects)
    if (o) o->SetActive(on);
}
}  // namespace

// The reference set in the scene wins; otherwise the running garage's controller is looked up,
// which can be null, so callers test the result.
KX_MainMenuHandler* CarSelection::garage() const { return MainSc ? MainSc.get() : KX_MainMenuHandler::Instance(); }

void CarSelection::Start() {
  SetTicks();
  CheckForAdditionalThings();
}

void CarSelection::SelectCar(int cnt) {
  KX_MainMenuHandler* main = garage();
  if (!main) {
    world().log().error("CarSelection: no garage controller to show car " + std::to_string(cnt) + " on");
    return;
  }
  // Buttons count from 1 and cars from 0: with 8 cars, button 8 gives index 7, while 0 and 9 are
  // refused before anything on screen changes.
  const int index = cnt - 1;
  if (index < 0 || static_cast<size_t>(index) >= main->createdCars.size()) {
    world().log().error("CarSelection: there is no car " + std::to_string(cnt) + " in the garage");
    return;
  }
  SetOutlines(index);
  // SpawnCar(int) does not store the index it is given, so carIndex is set here; CheckLastCar
  // below and a later purchase both read it.
  main->carIndex = index;
  main->SpawnCar(index);
  if (CTsc) CTsc->change();  // the caption waits a moment for the new car itself
  CheckForAdditionalThings();
  CheckLastCar();
}

void CarSelection::NextPrev() {
  KX_MainMenuHandler* main = garage();
  if (!main) return;
  SetOutlines(main->carIndex);
  CheckForAdditionalThings();
  CheckLastCar();
}

void CarSelection::SetOutlines(int index) {
  for (size_t i = 0; i < CarsTicks.size(); ++i)
    if (CarsTicks[i]) CarsTicks[i]->gameObject().SetActive(static_cast<int>(i) == index);
  // The previous car's icon and spoken name end here.
  if (CarsIcon) CarsIcon->gameObject().SetActive(false);
  // This has to run before CheckForAdditionalThings, or it would cut off the name that method has
  // just started.
  if (ASCarsNames) ASCarsNames->Stop();
}

void CarSelection::SetTicks() {
  for (size_t i = 0; i < CarsBoughtTicks.size(); ++i)
    if (CarsBoughtTicks[i]) CarsBoughtTicks[i]->gameObject().SetActive(KX_API::OwnedVehicle(static_cast<int>(i)));
}

void CarSelection::CheckForAdditionalThings() {
  UIInfos* infos = shownCarInfos(ZPT);
  if (!infos) return;
  for (size_t k = 0; k < CarsNamesAddiotional.size(); ++k) {
    // There is no early exit, so if a name is listed twice the later entry decides icon and voice.
    if (CarsNamesAddiotional[k] != infos->Name) continue;
    if (CarsIcon) {
      CarsIcon->gameObject().SetActive(true);
      if (k < CarsIcons.size()) CarsIcon->sprite = CarsIcons[k];
    }
    if (ASCarsNames && k < AudioCarsNames.size()) {
      ASCarsNames->setClip(AudioCarsNames[k]);
      ASCarsNames->Play();
    }
  }
}

void CarSelection::CheckLastCar() {
  KX_MainMenuHandler* main = garage();
  if (!main) return;
  const bool last = !main->createdCars.empty() && static_cast<size_t>(main->carIndex) + 1 == main->createdCars.size();
  if (last) {
    setAll(DisableUIForLastCar, false);
    if (EnableUIForLastCar) EnableUIForLastCar->SetActive(true);
  } else {
    if (EnableUIForLastCar) EnableUIForLastCar->SetActive(false);
    // What DisableUIForLastCar switched off comes back here only if it is also listed in
    // RestCarsThings.
    setAll(RestCarsThings, true);
  }
}

void CarSelection::WriteCar() {
  auto& app = world().service<platform::Application>();
  app.OpenURL(app.platform() == platform::RuntimePlatform::Android ? AndroidRate : IosRate);
}

void CarSelection::reflect(platform::Reflect<CarSelection>& r) {
  r.field("ZPT", &CarSelection::ZPT)
      .field("CarsTicks", &CarSelection::CarsTicks)
      .field("CarsBoughtTicks", &CarSelection::CarsBoughtTicks)
      .field("MainSc", &CarSelection::MainSc)
      .field("CTsc", &CarSelection::CTsc)
      .field("CarsNamesAddiotional", &CarSelection::CarsNamesAddiotional)
      .field("AudioCarsNames", &CarSelection::AudioCarsNames)
      .field("CarsIcons", &CarSelection::CarsIcons)
      .field("ASCarsNames", &CarSelection::ASCarsNames)
      .field("CarsIcon", &CarSelection::CarsIcon)
      .field("DisableUIForLastCar", &CarSelection::DisableUIForLastCar)
      .field("EnableUIForLastCar", &CarSelection::EnableUIForLastCar)
      .field("RestCarsThings", &CarSelection::RestCarsThings)
      .field("IosRate", &CarSelection::IosRate)
      .field("AndroidRate", &CarSelection::AndroidRate)
      .op("SelectCar", &CarSelection::SelectCar)
      .op("NextPrev", &CarSelection::NextPrev)
      .op("SetOutlines", &CarSelection::SetOutlines)
      .op("SetTicks", &CarSelection::SetTicks)
      .op("CheckForAdditionalThings", &CarSelection::CheckForAdditionalThings)
      .op("CheckLastCar", &CarSelection::CheckLastCar)
      .op("WriteCar", &CarSelection::WriteCar);
}

}  // namespace game
