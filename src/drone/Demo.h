#pragma once
// The drone scene's flow: start, restart, pause and quit, and the way back
// to the garage. Pausing sets the engine's time scale to 0 (no physics
// steps, frame times 0); the scale is engine-wide and outlives the scene.

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class Demo : public platform::Component {
 public:
  platform::Ref<platform::GameObject> drone;
  bool isGamePaused = false;

  void StartGame();    // loads the scene "Demo"
  void GameRestart();  // loads the running scene again, by build index
  void GamePause();    // toggles the pause
  void QuitGame();
  void GameQuit();
  // Back to the garage, running (a paused clock would freeze it).
  void BackToGarage();

  static void reflect(platform::Reflect<Demo>& r);
};

}  // namespace game
