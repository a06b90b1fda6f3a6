/*
 * Copies the colours of the car's stored flag onto its stripes, on enabling and on each update.
 */
#include "customisation/flag_stripes.h"

#include "platform/engine/world.h"
#include "platform/racing/car_identity.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

void FlagStripes::Update() {
  const int flag = world().store().GetInt(platform::keepKey(storedFlag_, flagTypeKey(platform::carIdentity(gameObject()))), -1);
  if (flag < 0 || static_cast<size_t>(flag) >= looks.size()) return;
  const std::vector<platform::Vec4>& look = looks[static_cast<size_t>(flag)];
  // The shorter list sets the end; stripes beyond the look's colours keep theirs.
  for (size_t i = 0; i < stripes.size() && i < look.size(); ++i)
    if (stripes[i]) stripes[i]->color = look[i];
}

}  // namespace game
