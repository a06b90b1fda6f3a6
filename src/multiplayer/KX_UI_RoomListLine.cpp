/*
 * Fills one line of the room list and turns a press of its button into a join request. Initialize
 * stores the room name that JoinRoom later sends, so the line must be filled before its button is
 * pressed. The press handler is attached in Start and not in Initialize, so filling a line again
 * adds no second listener.
 */
#include "multiplayer/KX_UI_RoomListLine.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

void KX_UI_RoomListLine::Initialize(std::string name, const std::string& mapName, uint8_t currentPlayers, uint8_t maxPlayers) {
  roomName = std::move(name);
  if (platform::Text* t = RoomNameText.get()) t->setText(roomName);
  if (platform::Text* t = MapNameText.get()) t->setText(mapName);
  platform::Button* button = JoinRoomButton.get();
  if (!button) return;
  // With 4 of 4 players, 4 < 4 is false and the button reads Full.
  const bool free = currentPlayers < maxPlayers;
  button->setInteractable(free);
  if (auto* label = button->gameObject().getComponentInChildren<platform::Text>(true)) label->setText(free ? kJoin : kFull);
}

void KX_UI_RoomListLine::Start() {
  platform::Ref<KX_UI_RoomListLine> self = this;
  if (platform::Button* button = JoinRoomButton.get())
    button->onClick.addListener([self] {
      // Tested at the moment of the press, because the listener belongs to the button and may
      // outlast this line.
      if (self) self->JoinRoom();
    });
}

void KX_UI_RoomListLine::JoinRoom() {
  auto& net = world().service<platform::NetworkService>();
  if (net.inLobby()) net.leaveLobby();
  net.joinRoom(roomName);
}

void KX_UI_RoomListLine::reflect(platform::Reflect<KX_UI_RoomListLine>& r) {
  r.field("RoomNameText", &KX_UI_RoomListLine::RoomNameText)
      .field("MapNameText", &KX_UI_RoomListLine::MapNameText)
      .field("JoinRoomButton", &KX_UI_RoomListLine::JoinRoomButton)
      .field("roomName", &KX_UI_RoomListLine::roomName)
      .op("JoinRoom", &KX_UI_RoomListLine::JoinRoom);
}

}  // namespace game
