/*
 * A refresh copies the car's stored levels and siren state into its labels. It only reads the
 * store, so whatever changes a level has to run it again.
 */
#include "garage/UpdateLevels.h"

#include <string>

#include "platform/engine/world.h"
#include "platform/ui/text.h"
#include "profile/keys.h"
#include "profile/stored_forms.h"
#include "platform/store/profile_store.h"

namespace game {

void UpdateLevels::updatestats() {
  const std::string& car = gameObject().name();
  platform::ProfileStore& store = world().store();
  // A level never stored shows as 0, and each label is optional on its own.
  if (SpeedLevel) SpeedLevel->setText(std::to_string(store.GetInt(platform::keepKey(speed_, speedLevelKey(car)), 0)));
  if (HandleLevel) HandleLevel->setText(std::to_string(store.GetInt(platform::keepKey(handling_, handlingLevelKey(car)), 0)));
  if (BrakeLevel) BrakeLevel->setText(std::to_string(store.GetInt(platform::keepKey(brake_, brakeLevelKey(car)), 0)));

  const bool sirenBought = readBool(store, sirenKey(car), false);
  if (SirenPrice) SirenPrice->SetActive(!sirenBought);
  // The price tag is already set by now, so a car without the switch loses nothing.
  if (!SirenOnOff) return;
  if (!sirenBought) {
    SirenOnOff->SetActive(false);
    return;
  }
  // Shown again: an earlier refresh may have hidden it before the siren was bought.
  SirenOnOff->SetActive(true);
  // A siren bought but with no attached state stored reads OFF.
  if (auto* label = SirenOnOff->getComponentInChildren<platform::Text>(true))
    label->setText(readBool(store, sirenAttachedKey(car), false) ? "ON" : "OFF");
}

void UpdateLevels::reflect(platform::Reflect<UpdateLevels>& r) {
  // SendToShownCar finds the method by the string "updatestats", so keep it in step with the
  // buttons.
  r.field("SpeedLevel", &UpdateLevels::SpeedLevel)
      .field("HandleLevel", &UpdateLevels::HandleLevel)
      .field("BrakeLevel", &UpdateLevels::BrakeLevel)
      .field("SirenPrice", &UpdateLevels::SirenPrice)
      .field("SirenOnOff", &UpdateLevels::SirenOnOff)
      .op("updatestats", &UpdateLevels::updatestats);
}

}  // namespace game
