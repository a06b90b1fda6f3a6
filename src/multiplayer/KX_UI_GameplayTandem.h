#pragma once
// The online race's heads-up display: the waiting display until the
// opponent's car spawns, then a name tag over that car; the lead gauge
// (from minus to plus the race's maxDistance, at the overtaking distance)
// with "Get Ready!" at exactly 0, "Overtaking!" ahead and "Falling Behind!"
// behind. The result ("Win!" / "Lose!") is the results panel's.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "profile/notification.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace game {

class KX_UI_PlayerNameTag;

class KX_UI_GameplayTandem : public platform::Component {
 public:
  std::vector<platform::Ref<KX_UI_PlayerNameTag>> nameTags;
  platform::Ref<platform::GameObject> playerNameTag;  // a template carrying KX_UI_PlayerNameTag
  platform::Ref<platform::GameObject> playerNameTagContent;
  platform::Ref<platform::GameObject> waitingOpponent;
  platform::Ref<platform::Slider> overtakingSlider;
  platform::Ref<platform::Text> overtakingText;

  static constexpr const char* kGetReady = "Get Ready!";
  static constexpr const char* kOvertaking = "Overtaking!";
  static constexpr const char* kFallingBehind = "Falling Behind!";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnNetworkPlayerSpawned(int viewID);

  static void reflect(platform::Reflect<KX_UI_GameplayTandem>& r);

 private:
  Notification<int>::Token spawned_ = 0;
};

}  // namespace game
