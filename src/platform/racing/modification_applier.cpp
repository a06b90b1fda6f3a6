#include "platform/racing/modification_applier.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/racing/player_vehicle.h"

namespace platform {

std::vector<CustomisationManager*> ModificationApplier::managers() const {
  std::vector<CustomisationManager*> found;
  gameObject().getComponentsInChildren(found, true);
  // Stable: managers of one kind keep their order in the tree.
  std::stable_sort(found.begin(), found.end(),
                   [](const CustomisationManager* a, const CustomisationManager* b) { return a->kind() < b->kind(); });
  return found;
}

void ModificationApplier::Awake() {
  for (CustomisationManager* m : managers()) m->Prepare();
}

void ModificationApplier::OnEnable() {
  // The car's own stats are taken before the upgrades change the controller.
  if (auto* record = gameObject().getComponent<PlayerVehicle>()) record->FillMissingStats();
  for (CustomisationManager* m : managers()) m->Initialize();
}

}  // namespace platform
