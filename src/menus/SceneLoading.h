#pragma once
// Scene switches and the frame-rate holder: LoadScene (at once),
// LoadingScreenExample (through the loading screen, at creation or on the
// space key) and QUALITY (vertical sync off, the target frame rate held).

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

// The loading-screen service: loads `scene` behind the current scene's
// loading screen (the menu's background load, else a loading picture);
// a scene without one loads at once, with a warning.
void loadBehindLoadingScreen(platform::World& world, const std::string& scene);

class LoadScene : public platform::Component {
 public:
  void OpenScene(std::string s);
  static void reflect(platform::Reflect<LoadScene>& r) { r.op("OpenScene", &LoadScene::OpenScene); }
};

class LoadingScreenExample : public platform::Component {
 public:
  std::string SceneName = "LoadExample";
  bool loadOnStart = false;
  bool loaded = false;

  void Awake() override;
  void Update() override;

  static void reflect(platform::Reflect<LoadingScreenExample>& r) {
    r.field("SceneName", &LoadingScreenExample::SceneName).field("loadOnStart", &LoadingScreenExample::loadOnStart);
  }
};

class QUALITY : public platform::Component {
 public:
  int target = 90;

  void Awake() override;
  // Late, so a change made by any other behaviour this frame is undone
  // before the loop paces the frame.
  void LateUpdate() override;

  static void reflect(platform::Reflect<QUALITY>& r) { r.field("target", &QUALITY::target); }
};

}  // namespace game
