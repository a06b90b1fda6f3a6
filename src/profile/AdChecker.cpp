/*
 * Copies the Advertising service's rewarded-ready answer onto the button's active state, skipping
 * the query when no button is set.
 */
#include "profile/AdChecker.h"

#include "platform/ads/advertising.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace game {

void AdChecker::Update() {
  if (plus5KAd) plus5KAd->SetActive(world().service<platform::Advertising>().isRewardedReady());
}

}  // namespace game
