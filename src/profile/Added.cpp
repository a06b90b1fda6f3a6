#include "profile/Added.h"

#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"

namespace game {

bool Added::online() { return world().service<platform::Reachability>().isReachable(); }

bool Added::hasManager(const char* op) {
  if (ad) return true;
  world().log().warning(std::string("Added.") + op + ": no advertisement manager set");
  return false;
}

void Added::DeleteProfile() {
  world().store().DeleteAll();
  // Everything on screen was read from the old profile: the scene starts
  // again, so every figure and choice it shows is the fresh profile's.
  world().scenes().LoadScene(world().scenes().activeSceneName());
}

void Added::plus2000() {
  if (!online() || !world().service<platform::Advertising>().isRewardedReady()) return;
  if (hasManager("plus2000")) ad->showrewardedad();
}

void Added::x3() {
  // Readiness is not tested here, unlike in plus2000: being online is enough to pass the request
  // on.
  if (!online()) return;
  if (hasManager("x3")) ad->showinterstitialad(admanager::kReasonTriple);
}

void Added::OpenScene(std::string scene) { world().scenes().LoadScene(scene); }

void Added::OpenLink(std::string address) { world().service<platform::Application>().OpenURL(address); }

}  // namespace game
