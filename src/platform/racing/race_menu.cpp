/*
 * Pausing works through the world's time scale, and paused_ records whether this menu has stopped
 * it. Restart and Garage both end in leave(), which resumes before it loads a scene, and OnDestroy
 * restores the scale if the menu goes away while still paused. Whether the race is online is read
 * from the profile store each time it is needed.
 */
#include "platform/racing/race_menu.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/racing/race_controller.h"
#include "platform/store/profile_store.h"

namespace platform {

void RaceMenu::Awake() {
  if (GameObject* panel = pausePanel.get()) panel->SetActive(false);
  if (GameObject* restart = restartButton.get(); restart && online()) restart->SetActive(false);
}

// A missing key reads as 0, so the race counts as offline unless exactly 1 was stored.
bool RaceMenu::online() { return world().store().GetInt(kRaceMultiplayerKey, 0) == 1; }

void RaceMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  world().time().setTimeScale(0);
  if (GameObject* panel = pausePanel.get()) panel->SetActive(true);
}

void RaceMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  world().time().setTimeScale(1);
  if (GameObject* panel = pausePanel.get()) panel->SetActive(false);
}

void RaceMenu::leave(const std::string& scene) {
  // Resumes before the scene check, so even when the scene is missing and only an error is logged,
  // the race runs on instead of staying frozen.
  Resume();
  World& w = world();
  if (w.scenes().hasScene(scene))
    w.scenes().LoadScene(scene);
  else
    w.log().error("RaceMenu: no scene '" + scene + "' to load");
}

void RaceMenu::closeRestart(std::string why) {
  // An empty reason means open to Restart(), so pass a non-empty one; otherwise the button is
  // hidden but the call still goes through.
  noRestart_ = std::move(why);
  if (GameObject* restart = restartButton.get()) restart->SetActive(false);
}

void RaceMenu::Restart() {
  if (online()) {
    world().log().warning("RaceMenu: no restart in an online race");
    return;
  }
  if (!noRestart_.empty()) {
    world().log().warning("RaceMenu: no restart: " + noRestart_);
    return;
  }
  // Restarting is loading the active scene again by name; nothing is reset by hand.
  leave(world().scenes().activeSceneName());
}

void RaceMenu::Garage() {
  World& w = world();
  NetworkService& net = w.service<NetworkService>();
  if (online() && net.inRoom()) {
    // Online the way out is leaving the room (the other player wins, the
    // relay takes this one home); the garage loads anyway if nothing does.
    Resume();
    net.leaveRoom();
    Invoke(2.0, [this] { leave(garageScene); });
    return;
  }
  leave(garageScene);
}

void RaceMenu::ChangeCamera() {
  for (GameObject* o : world().findAllWithTag("ZPT_Camera"))
    if (auto* camera = o->getComponent<KX_CarCamera>()) camera->ChangeCamera();
}

void RaceMenu::OnDestroy() {
  // Only a menu that is itself paused touches the scale here, so a time scale set elsewhere is
  // left alone.
  if (paused_) world().time().setTimeScale(1);
}

void RaceMenu::reflect(Reflect<RaceMenu>& r) {
  r.field("pausePanel", &RaceMenu::pausePanel)
      .field("restartButton", &RaceMenu::restartButton)
      .field("garageScene", &RaceMenu::garageScene)
      .op("Pause", &RaceMenu::Pause)
      .op("Resume", &RaceMenu::Resume)
      .op("Restart", &RaceMenu::Restart)
      .op("Garage", &RaceMenu::Garage)
      .op("ChangeCamera", &RaceMenu::ChangeCamera);
}

}  // namespace platform
