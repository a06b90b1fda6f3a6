/*
 * Brings a car's plates and flag in line with the profile each time the object is enabled. The
 * car's root gives the name used in the keys and may carry an AdditionalTuning, which supplies the
 * default plate text and the flag object. Without one, the default text is empty and the flag step
 * is skipped.
 */
#include "customisation/PlateNumsSystem.h"

#include <limits>

#include "customisation/AdditionalTuning.h"
#include "customisation/Tuning.h"
#include "customisation/plate_layout.h"
#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

void PlateNumsSystem::OnEnable() {
  platform::GameObject& car = platform::carRoot(gameObject());
  const std::string& id = car.name();
  platform::ProfileStore& store = world().store();
  auto* extra = car.getComponent<AdditionalTuning>();
  const std::string number = readStoredUtf8(store, platform::keepKey(number_, plateNumKey(id)), extra ? extra->DefaultPlate : "", world().log());
  // The stored format is bounded by kPlateFormats, with 0, the first format, as the fallback.
  showPlates(car, readStoredIndex(store, platform::keepKey(format_, plateTypeKey(id)), kPlateFormats, 0, world().log()), number);
  // The car does not know how many flags the panel offers: any index shows it.
  if (extra && extra->_Flag)
    extra->_Flag->SetActive(readStoredIndex(store, platform::keepKey(flag_, flagTypeKey(id)), std::numeric_limits<size_t>::max(), -1, world().log()) != -1);
}

}  // namespace game
