#pragma once
// The race's pause menu, on the HUD canvas: PAUSE freezes game time (time
// scale 0) and shows the pause panel; RESUME carries on; RESTART loads the
// race scene again, in a race against the clock only (online the other
// player races on, so the button is hidden and the call refused, and the
// game can close it for a race that buys no restart); GARAGE
// loads the garage (in an online race it leaves the room, which takes the
// player home). Leaving the race any way puts
// the time scale back, so a paused race never freezes the garage. The
// camera button switches the driving camera's view (the object tagged
// "ZPT_Camera").

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class RaceMenu : public Component {
 public:
  Ref<GameObject> pausePanel;
  Ref<GameObject> restartButton;
  std::string garageScene = "MainMenu";

  bool paused() const { return paused_; }
  void Pause();
  void Resume();
  void Restart();
  void Garage();
  void ChangeCamera();
  // From now on RESTART is hidden and refused, saying `why` in the log.
  void closeRestart(std::string why);

  void Awake() override;
  void OnDestroy() override;

  static void reflect(Reflect<RaceMenu>& r);

 private:
  void leave(const std::string& scene);
  bool online();
  bool paused_ = false;
  std::string noRestart_;  // why RESTART is closed, empty while it is open
};

}  // namespace platform
