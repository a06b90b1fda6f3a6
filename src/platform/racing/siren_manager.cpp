/*
 * Lets selectedIndex alone decide which siren shows: Initialize reads it from the store,
 * SelectSiren replaces and saves it, and both end in show, which switches the models to match.
 */
#include "platform/racing/siren_manager.h"

#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/store/profile_store.h"

namespace platform {

const std::vector<Ref<SirenModel>>& SirenManager::sirens() {
  if (!sirens_.found()) {
    std::vector<SirenModel*> found;
    // show leaves unselected models inactive, so the search has to include those.
    gameObject().getComponentsInChildren(found, true);
    sirens_.set(found);
  }
  return sirens_.get();
}

void SirenManager::Initialize() {
  selectedIndex = world().store().GetInt(selectedSirenKey(carIdentity(gameObject())), -1);
  show();
}

void SirenManager::SelectSiren(int index) {
  selectedIndex = index;
  world().store().SetInt(selectedSirenKey(carIdentity(gameObject())), index);
  show();
}

void SirenManager::show() {
  const std::vector<Ref<SirenModel>>& all = sirens();
  // An index matching no model, such as -1, switches them all off.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]) all[i]->gameObject().SetActive(static_cast<int>(i) == selectedIndex);
}

void SirenManager::reflect(Reflect<SirenManager>& r) {
  r.field("selectedIndex", &SirenManager::selectedIndex)
      .op("Initialize", &SirenManager::Initialize)
      .op("SelectSiren", &SirenManager::SelectSiren);
}

}  // namespace platform
