/*
 * Updates the race display along two separate paths. A spawn notification from KX_TandemHandler
 * carries a view ID, which is resolved to a car that gets a name tag, and the waiting display is
 * then hidden. Independently, each Update copies the race controller's distance into the gauge and
 * derives the text from it. The notification is listened to only between OnEnable and OnDisable.
 */
#include "multiplayer/KX_UI_GameplayTandem.h"

#include "multiplayer/KX_TandemHandler.h"
#include "multiplayer/KX_UI_PlayerNameTag.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/net/network_service.h"
#include "platform/racing/race_controller.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

namespace {
// The relay's notifications are static; a display answers only those raised
// in its own world (tests run two clients in one process).
template <class F>
Notification<int>::Token listen(Notification<int>& n, KX_UI_GameplayTandem& display, F member) {
  // The listener holds a Ref instead of a bare pointer, so a display that is gone reads as null
  // and is skipped. The world pointer is only compared, never followed.
  platform::Ref<KX_UI_GameplayTandem> self = &display;
  platform::World* home = &display.world();
  return n.add([self, home, member](int viewID) {
    if (KX_UI_GameplayTandem* d = self.get(); d && platform::World::current() == home) (d->*member)(viewID);
  });
}
}  // namespace

void KX_UI_GameplayTandem::OnEnable() {
  spawned_ = listen(KX_TandemHandler::OnNetworkPlayerSpawned, *this, &KX_UI_GameplayTandem::OnNetworkPlayerSpawned);
}

void KX_UI_GameplayTandem::OnDisable() {
  // The token from OnEnable is the only handle to this listener, so it is kept until here and then
  // reset.
  KX_TandemHandler::OnNetworkPlayerSpawned.remove(spawned_);
  spawned_ = 0;
}

void KX_UI_GameplayTandem::OnNetworkPlayerSpawned(int viewID) {
  auto& net = world().service<platform::NetworkService>();
  platform::NetworkView* view = net.findView(viewID);
  const platform::GameObject* prefab = playerNameTag.get();
  // Without the view or the template the method ends here, and the waiting display stays up.
  if (!view || !prefab) return;
  platform::GameObject& copy = world().instantiate(*prefab, playerNameTagContent.get());
  if (auto* tag = copy.getComponent<KX_UI_PlayerNameTag>()) {
    const platform::NetPlayer* owner = net.ownerOf(*view);
    // A bot's car belongs to the master client but goes by its own name.
    const bool bot = view->gameObject().name() == "Bot";
    // The name is "Bot" for a bot's car, the owner's nickname for a known owner, and empty
    // otherwise.
    tag->Initialize(&view->gameObject(), bot ? std::string("Bot") : owner ? owner->nickName : std::string());
    nameTags.push_back(tag);
  }
  if (platform::GameObject* waiting = waitingOpponent.get()) waiting->SetActive(false);
}

void KX_UI_GameplayTandem::Update() {
  platform::RaceController* race = platform::RaceController::Instance();
  platform::Slider* gauge = overtakingSlider.get();
  if (!race || !gauge) return;
  const float range = race->maxDistance;
  // The limits are set before the value, so the value meets the current range, and they are
  // written only when they differ. A maxDistance of 20 gives -20 to 20.
  if (gauge->minValue() != -range) gauge->setMinValue(-range);
  if (gauge->maxValue() != range) gauge->setMaxValue(range);
  gauge->setValue(race->overtakingDistance());
  if (platform::Text* text = overtakingText.get()) {
    // Read back from the gauge, so the text agrees with what the gauge shows: 5 gives
    // "Overtaking!" and -5 gives "Falling Behind!".
    const float v = gauge->value();
    text->setText(v == 0 ? kGetReady : v > 0 ? kOvertaking : kFallingBehind);
  }
}

void KX_UI_GameplayTandem::reflect(platform::Reflect<KX_UI_GameplayTandem>& r) {
  r.field("playerNameTag", &KX_UI_GameplayTandem::playerNameTag)
      .field("playerNameTagContent", &KX_UI_GameplayTandem::playerNameTagContent)
      .field("waitingOpponent", &KX_UI_GameplayTandem::waitingOpponent)
      .field("overtakingSlider", &KX_UI_GameplayTandem::overtakingSlider)
      .field("overtakingText", &KX_UI_GameplayTandem::overtakingText);
}

}  // namespace game
