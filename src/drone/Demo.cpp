/*
 * Handles the drone scene's buttons by loading scenes, stopping the clock or quitting the
 * application; the pause flag and the engine's time scale are changed together.
 */
#include "drone/Demo.h"

#include "platform/app/application.h"
#include "platform/engine/world.h"

namespace game {

void Demo::StartGame() { world().scenes().LoadScene("Demo"); }

void Demo::GameRestart() {
  const int index = world().scenes().indexOf(world().scenes().activeSceneName());
  // A negative index means the running scene was not found in the list, and then nothing is
  // loaded.
  if (index >= 0) world().scenes().LoadScene(index);
}

void Demo::GamePause() {
  isGamePaused = !isGamePaused;
  world().time().setTimeScale(isGamePaused ? 0.0f : 1.0f);
}

void Demo::QuitGame() { world().service<platform::Application>().Quit(); }

void Demo::GameQuit() { QuitGame(); }

void Demo::BackToGarage() {
  // Flag and clock are both reset before the load, because the scale carries over into the garage.
  isGamePaused = false;
  world().time().setTimeScale(1);
  world().scenes().LoadScene("MainMenu");
}

void Demo::reflect(platform::Reflect<Demo>& r) {
  r.field("drone", &Demo::drone)
      .op("StartGame", &Demo::StartGame)
      .op("GameRestart", &Demo::GameRestart)
      .op("GamePause", &Demo::GamePause)
      .op("QuitGame", &Demo::QuitGame)
      .op("GameQuit", &Demo::GameQuit)
      .op("BackToGarage", &Demo::BackToGarage);
}

}  // namespace game
