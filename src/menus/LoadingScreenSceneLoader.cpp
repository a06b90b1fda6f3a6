/*
 * Turns the loading object on, then hands the scene switch to a delayed call of OpenScene.
 */
#include "menus/LoadingScreenSceneLoader.h"

#include "platform/engine/world.h"

namespace game {

void LoadingScreenSceneLoader::StartingLoading() {
  if (Loading) Loading->SetActive(true);
  Invoke(SecsToLoadScene, [this] { OpenScene(); });
}

void LoadingScreenSceneLoader::OpenScene() { world().scenes().LoadScene(SceneToOpen); }


}  // namespace game
