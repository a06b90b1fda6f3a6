/*
 * Reads the stored flag once at start; a missing key counts as 0 and leaves the object inactive.
 */
#include "multiplayer/TrafficSetter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

void TrafficSetter::Start() {
  platform::GameObject* target = TrafficGO.get();
  if (!target) return;
  target->SetActive(world().store().GetInt(kMultiplayer, 0) == 1);
}

}  // namespace game
