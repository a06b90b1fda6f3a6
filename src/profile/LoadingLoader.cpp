#include "profile/LoadingLoader.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace game {

void LoadingLoader::Start() {
  if (world().store().GetInt(kFirstTime, 0) != 0) return;
  if (loadingScreen) loadingScreen->SetActive(true);
  // The call ends with this scene, so an early exit leaves the flag unset.
  Invoke(seconds, [this] { Falser(); });
}

void LoadingLoader::Falser() {
  if (loadingScreen) loadingScreen->SetActive(false);
  world().store().SetInt(kFirstTime, 1);
}

}  // namespace game
