#pragma once
// The first-run overlay on the first scene: shown once, for `Seconds`,
// until it has been shown to the end ("1stTime" = 1). Leaving the scene or
// quitting before then shows it again next launch.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class LoadingLoader : public platform::Component {
 public:
  float seconds = 0.0f;                            // "Seconds": how long the overlay stays
  platform::Ref<platform::GameObject> loadingScreen;  // "LoadingScreen": the overlay (may be omitted)

  void Start() override;
  // Hides the overlay and marks the first run as done.
  void Falser();

  static void reflect(platform::Reflect<LoadingLoader>& r) {
    r.field("Seconds", &LoadingLoader::seconds, platform::atLeast(0)).field("LoadingScreen", &LoadingLoader::loadingScreen).op("Falser", &LoadingLoader::Falser);
  }
};

}  // namespace game
