#pragma once
// One room of the lobby's list: its name, its map, and a join button that
// reads "Join" while the room has a free place and "Full" (not usable) once
// it has none. The button leaves the lobby and joins the room by name.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace game {

class KX_UI_RoomListLine : public platform::Component {
 public:
  platform::Ref<platform::Text> RoomNameText;
  platform::Ref<platform::Text> MapNameText;
  platform::Ref<platform::Button> JoinRoomButton;  // its first Text below reads Join / Full
  std::string roomName;

  static constexpr const char* kJoin = "Join";
  static constexpr const char* kFull = "Full";

  void Initialize(std::string name, const std::string& mapName, uint8_t currentPlayers, uint8_t maxPlayers);
  void Start() override;
  // What the join button does.
  void JoinRoom();

  static void reflect(platform::Reflect<KX_UI_RoomListLine>& r);
};

}  // namespace game
