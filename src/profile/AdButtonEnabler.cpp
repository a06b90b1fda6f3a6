#include "profile/AdButtonEnabler.h"

#include "platform/ads/advertising.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace game {

void AdButtonEnabler::Start() {
  if (adButton) adButton->SetActive(false);
  recheck();
}

void AdButtonEnabler::recheck() {
  if (adButton) adButton->SetActive(world().service<platform::Advertising>().isInterstitialReady());
  // A delayed call, not a per-frame hook: it keeps going while the object
  // is inactive and ends when this behaviour is destroyed.
  Invoke(kRecheckSeconds, [this] { recheck(); });
}

}  // namespace game
