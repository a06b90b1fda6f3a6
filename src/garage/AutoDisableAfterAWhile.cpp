#include "garage/AutoDisableAfterAWhile.h"

#include "platform/engine/game_object.h"

namespace game {

// A sequence rather than a delayed call: it ends with the object's
// deactivation, so an old hide never cuts a later showing short.
void AutoDisableAfterAWhile::OnEnable() { StartSequence(disableLater()); }

platform::Sequence AutoDisableAfterAWhile::disableLater() {
  co_await platform::WaitSeconds(Secs);
  gameObject().SetActive(false);
}

}  // namespace game
