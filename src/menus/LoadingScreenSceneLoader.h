#pragma once
// Shows a loading picture for a fixed time, then switches to the chosen scene.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class LoadingScreenSceneLoader : public platform::Component {
 public:
  std::string SceneToOpen;
  platform::Ref<platform::GameObject> Loading;
  float SecsToLoadScene = 0;

  void SelectScene(std::string sceneName) { SceneToOpen = std::move(sceneName); }
  // Shows the picture, then opens the scene after SecsToLoadScene of game time.
  void StartingLoading();
  // Replaces the current scene with SceneToOpen.
  void OpenScene();

  static void reflect(platform::Reflect<LoadingScreenSceneLoader>& r) {
    r.field("SceneToOpen", &LoadingScreenSceneLoader::SceneToOpen)
        .field("Loading", &LoadingScreenSceneLoader::Loading)
        .field("SecsToLoadScene", &LoadingScreenSceneLoader::SecsToLoadScene, platform::atLeast(0))
        .op("SelectScene", &LoadingScreenSceneLoader::SelectScene)
        .op("StartingLoading", &LoadingScreenSceneLoader::StartingLoading)
        .op("OpenScene", &LoadingScreenSceneLoader::OpenScene);
  }
};


}  // namespace game
