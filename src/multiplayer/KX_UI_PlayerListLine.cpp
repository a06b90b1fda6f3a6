/*
 * Shows one player of the room with name, ready state and, for the master client, a kick button.
 * The lobby manager creates the line, calls Register once and then SetPlayerReady whenever the
 * state changes, and it reads isPlayerReady and shownName back to decide whether the game may
 * start.
 */
#include "multiplayer/KX_UI_PlayerListLine.h"

#include "multiplayer/KX_TandemLobbyManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/ui/text.h"

namespace game {

void KX_UI_PlayerListLine::OnEnable() {
  // Hidden by default; Register shows it again where kicking is allowed, so it has to run after
  // the line is enabled.
  if (platform::GameObject* kick = kickButton.get()) kick->SetActive(false);
}

void KX_UI_PlayerListLine::Register(std::string nickName) {
  playerName = std::move(nickName);
  if (platform::Text* t = PlayerNameText.get()) t->setText(playerName);
  SetPlayerReady(false);
  const auto& net = world().service<platform::NetworkService>();
  // Only the master client gets the button, and not on its own line.
  if (net.isMasterClient() && playerName != net.nickName())
    if (platform::GameObject* kick = kickButton.get()) kick->SetActive(true);
}

void KX_UI_PlayerListLine::SetPlayerReady(bool playerReady) {
  isPlayerReady = playerReady;
  if (platform::Text* t = PlayerReadyText.get()) t->setText(playerReady ? kReady : kNotReady);
}

void KX_UI_PlayerListLine::KickPlayer() {
  if (playerName.empty()) return;
  // Kicks nobody yet: it opens the lobby's confirmation for this name.
  if (KX_TandemLobbyManager* lobby = KX_TandemLobbyManager::Instance(world())) lobby->KickPlayerPanel(playerName);
}

std::string KX_UI_PlayerListLine::shownName() const {
  // The text on screen takes precedence over playerName, so the lobby can recognise a line that
  // still shows the waiting text.
  if (const platform::Text* t = PlayerNameText.get()) return t->text;
  return playerName;
}

void KX_UI_PlayerListLine::reflect(platform::Reflect<KX_UI_PlayerListLine>& r) {
  r.field("PlayerNameText", &KX_UI_PlayerListLine::PlayerNameText)
      .field("PlayerReadyText", &KX_UI_PlayerListLine::PlayerReadyText)
      .field("kickButton", &KX_UI_PlayerListLine::kickButton)
      .field("playerName", &KX_UI_PlayerListLine::playerName)
      .field("isPlayerReady", &KX_UI_PlayerListLine::isPlayerReady)
      .op("Register", &KX_UI_PlayerListLine::Register)
      .op("SetPlayerReady", &KX_UI_PlayerListLine::SetPlayerReady)
      .op("KickPlayer", &KX_UI_PlayerListLine::KickPlayer);
}

}  // namespace game
