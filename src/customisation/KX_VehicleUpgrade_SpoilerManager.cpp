/*
 * Shows one of a car's spoilers at a time and keeps the choice in the profile. Every change of
 * choice hides the whole list and then shows the selected entry, so the list must be collected
 * before anything is shown. CheckUpgrades takes the selection from the profile, while Upgrade
 * takes it from the caller and writes it back.
 */
#include "customisation/KX_VehicleUpgrade_SpoilerManager.h"

#include "customisation/KX_VehicleUpgrade_Spoiler.h"
#include "customisation/stored_choices.h"
#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

// Inactive spoilers are included, as hidden ones would otherwise be missed. The order found sets
// each spoiler's index, which is also what the profile stores, so reordering the models changes
// what a stored choice means.
void KX_VehicleUpgrade_SpoilerManager::collect() {
  std::vector<KX_VehicleUpgrade_Spoiler*> found;
  gameObject().getComponentsInChildren(found, true);
  spoiler.assign(found.begin(), found.end());
  collected_ = true;
}

void KX_VehicleUpgrade_SpoilerManager::hideAll() {
  for (auto& s : spoiler)
    if (s) s->gameObject().SetActive(false);
}

void KX_VehicleUpgrade_SpoilerManager::show(int index) {
  // The sign is tested before the cast, since -1 as size_t would become a huge number. With -1
  // nothing is shown.
  if (index >= 0 && static_cast<size_t>(index) < spoiler.size() && spoiler[static_cast<size_t>(index)])
    spoiler[static_cast<size_t>(index)]->gameObject().SetActive(true);
}

void KX_VehicleUpgrade_SpoilerManager::Initialize() {
  // Collected when the car's set-up was made; a car keeps its spoilers.
  if (!collected_) collect();
  CheckUpgrades();
}

void KX_VehicleUpgrade_SpoilerManager::CheckUpgrades() {
  hideAll();
  // The list size bounds the stored index, so the spoilers have to be collected by now.
  selectedIndex = readStoredIndex(world().store(), platform::keepKey(storedSpoiler_, spoilerKey(platform::carIdentity(gameObject()))), spoiler.size(), -1, world().log());
  show(selectedIndex);
}

void KX_VehicleUpgrade_SpoilerManager::Upgrade(int index) {
  // With three spoilers, -1 to 2 pass and 3 is refused before the selection or the display
  // changes.
  if (index != -1 && (index < 0 || static_cast<size_t>(index) >= spoiler.size())) {
    world().log().warning("KX_VehicleUpgrade_SpoilerManager on '" + platform::carIdentity(gameObject()) + "': there is no spoiler " +
                          std::to_string(index) + " (it has " + std::to_string(spoiler.size()) + ")");
    return;
  }
  selectedIndex = index;
  // Hiding has to come first, or it would hide the newly shown spoiler as well.
  hideAll();
  show(index);
  const std::string& car = platform::carIdentity(gameObject());
  world().store().SetInt(spoilerBoughtKey(car, selectedIndex), 1);
  world().store().SetInt(spoilerKey(car), selectedIndex);
}

void KX_VehicleUpgrade_SpoilerManager::Paint(platform::Vec4 newColor) {
  // Hidden spoilers get the colour too, not just the selected one.
  for (auto& s : spoiler)
    if (s) s->UpdatePaint(newColor);
}

void KX_VehicleUpgrade_SpoilerManager::DisableAll() {
  collect();
  hideAll();
}

void KX_VehicleUpgrade_SpoilerManager::reflect(platform::Reflect<KX_VehicleUpgrade_SpoilerManager>& r) {
  r.field("spoiler", &KX_VehicleUpgrade_SpoilerManager::spoiler)
      .field("selectedIndex", &KX_VehicleUpgrade_SpoilerManager::selectedIndex)
      .op("Initialize", &KX_VehicleUpgrade_SpoilerManager::Initialize)
      .op("CheckUpgrades", &KX_VehicleUpgrade_SpoilerManager::CheckUpgrades)
      .op("Upgrade", &KX_VehicleUpgrade_SpoilerManager::Upgrade)
      .op("DisableAll", &KX_VehicleUpgrade_SpoilerManager::DisableAll);
}

}  // namespace game
