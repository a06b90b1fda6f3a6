#include "platform/racing/modification_applier.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/racing/player_vehicle.h"

namespace platform {

const std::vector<Ref<CustomisationManager>>& ModificationApplier::managers() {
  if (!managers_.found() || managersFoundAt_ != gameObject().subtreeVersion()) {
    std::vector<CustomisationManager*> found;
    gameObject().getComponentsInChildren(found, true);
    // Stable: managers of one kind keep their order in the tree.
    std::stable_sort(found.begin(), found.end(),
                     [](const CustomisationManager* a, const CustomisationManager* b) { return a->kind() < b->kind(); });
    managers_.set(found);
    managersFoundAt_ = gameObject().subtreeVersion();
  }
  return managers_.get();
}

void ModificationApplier::Awake() {
  for (const auto& m : managers())
    if (m) m->Prepare();
}

void ModificationApplier::OnEnable() {
  // The car's own stats are taken before the upgrades change the controller.
  if (auto* record = gameObject().getComponent<PlayerVehicle>()) record->FillMissingStats();
  for (const auto& m : managers())
    if (m) m->Initialize();
}

}  // namespace platform
