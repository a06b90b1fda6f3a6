#include "profile/CheatCodeSystem.h"

#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace game {

void CheatCodeSystem::Check(platform::InputField* field) {
  if (!field) {
    world().log().warning("CheatCodeSystem.Check: no input field given");
    return;
  }
  // Without a code in the scene there is nothing to match: an empty field
  // must not fill the currencies.
  if (cheatCode.empty()) return;
  if (field->text != cheatCode) return;
  auto& store = world().store();
  store.SetInt(kCurrency, kCheatCurrency);
  store.SetInt(kKeys, kCheatKeys);
  // Set outright, not added; what shows them must still hear of it.
  KX_API::OnPlayerCoinsChanged.raise();
  KX_API::OnPlayerKeysChanged.raise();
  field->text.clear();
}

}  // namespace game
