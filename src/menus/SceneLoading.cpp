/*
 * Gathers the ways a scene gets switched, and holds the frame rate. loadBehindLoadingScreen tries
 * the menu's background load first, then a timed loading picture, then a direct load;
 * LoadingScreenExample goes through it from Awake or the space key.
 */
#include "menus/SceneLoading.h"

#include "menus/LoadingScreenSceneLoader.h"
#include "menus/UIMenuManager.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/render_settings.h"

namespace game {

void loadBehindLoadingScreen(platform::World& world, const std::string& scene) {
  if (auto* menu = world.findObjectOfType<UIMenuManager>()) {
    menu->LoadScene(scene);
    return;
  }
  if (auto* picture = world.findObjectOfType<LoadingScreenSceneLoader>()) {
    // SelectScene has to come first: the delayed OpenScene reads SceneToOpen when the delay ends.
    picture->SelectScene(scene);
    picture->StartingLoading();
    return;
  }
  world.log().warning("No loading screen in scene '" + world.scenes().activeSceneName() + "'; loading '" + scene + "' at once");
  world.scenes().LoadScene(scene);
}

void LoadScene::OpenScene(std::string s) { world().scenes().LoadScene(s); }

void LoadingScreenExample::Awake() {
  if (loadOnStart) loadBehindLoadingScreen(world(), SceneName);
}

void LoadingScreenExample::Update() {
  // loaded lets the key start one load only, however often space is pressed while the scene stays
  // up.
  if (!loaded && world().service<platform::Input>().getKeyDown(platform::Key::Space)) {
    loadBehindLoadingScreen(world(), SceneName);
    loaded = true;
  }
}

void QUALITY::Awake() {
  platform::QualitySettings& q = world().service<platform::QualitySettings>();
  q.vSyncCount = 0;
  q.targetFrameRate = target;
}

void QUALITY::LateUpdate() {
  platform::QualitySettings& q = world().service<platform::QualitySettings>();
  if (q.targetFrameRate != target) q.targetFrameRate = target;
}

}  // namespace game
