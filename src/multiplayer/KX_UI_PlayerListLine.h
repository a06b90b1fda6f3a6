#pragma once
// One player of the room screen: the nickname, "Ready" or "Not Ready", and
// on the master client a kick button for every other player. The kick
// button is hidden whenever the line becomes active and shown again only by
// Register.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class KX_UI_PlayerListLine : public platform::Component {
 public:
  platform::Ref<platform::Text> PlayerNameText;
  platform::Ref<platform::Text> PlayerReadyText;
  platform::Ref<platform::GameObject> kickButton;
  std::string playerName;
  bool isPlayerReady = false;

  static constexpr const char* kReady = "Ready";
  static constexpr const char* kNotReady = "Not Ready";
  // What an unfilled line shows; such lines do not count for the start.
  static constexpr const char* kWaitingPlayer = "Waiting Player...";

  void OnEnable() override;
  void Register(std::string nickName);
  void SetPlayerReady(bool playerReady);
  // The line's kick button: asks the lobby manager to confirm.
  void KickPlayer();
  // The name the line shows (Register's, or the scene text before it).
  std::string shownName() const;

  static void reflect(platform::Reflect<KX_UI_PlayerListLine>& r);
};

}  // namespace game
