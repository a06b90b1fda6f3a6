#pragma once
// The garage's online menu: logs in under a nickname, joins the lobby, lists
// the open rooms, creates a room for the selected map, joins one by name or
// at random, and then runs the room screen: the players with their "Ready",
// the ready and bots buttons, the master client's kick and start.
//
// Exactly one of the ten panels is shown at a time (OpenMenu); the kick
// confirmation sits on top of them. Everything a room shares goes through
// the networking service and shows only once the service echoes it:
//   player property "Ready" (bool, own player only), room properties
//   "scene" (the map, published to the lobby) and "bots" (bool), the remote
//   call "KickPlayerRPC" (all clients, not buffered; obeyed only when the
//   master client sent it), the networked object "KX_Tandem Handler" and
//   the level load for all.
//
// With the room property "bots" on, a master client alone in the room may
// start: a bot takes the second seat (shown as a ready "Bot" line), which
// the master's race drives (see KX_TandemHandler). The bots button reads
// the room's setting.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/net/network_service.h"

namespace platform {
class Image;
class InputField;
class Text;
}  // namespace platform

namespace game {

class KX_UI_PlayerListLine;

class KX_TandemLobbyManager : public platform::Component, public platform::NetworkCallbacks {
 public:
  // Settings.
  platform::Ref<platform::Text> connectionStatusText;
  platform::Ref<platform::Text> selectedMapText;
  // On the login panel: why the last connection ended, when the player did not end it.
  platform::Ref<platform::Text> disconnectReasonText;
  platform::Ref<platform::InputField> playerNameInput;
  platform::Ref<platform::InputField> roomNameInput;
  platform::Ref<platform::GameObject> startGameButton;
  platform::Ref<platform::Image> readyOnImage;
  // The bots button shows the room's "bots": "BOTS: ON" in green or "BOTS: OFF".
  platform::Ref<platform::Text> botsButtonLabel;
  platform::Ref<platform::Image> botsButtonImage;
  platform::Ref<platform::GameObject> connectingPanel;
  platform::Ref<platform::GameObject> loginPanel;
  platform::Ref<platform::GameObject> selectionPanel;
  platform::Ref<platform::GameObject> sceneSelectionPanel;
  platform::Ref<platform::GameObject> createRoomPanel;
  platform::Ref<platform::GameObject> creatingRoomPanel;
  platform::Ref<platform::GameObject> joinRandomRoomPanel;
  platform::Ref<platform::GameObject> joiningPanel;
  platform::Ref<platform::GameObject> roomListPanel;
  platform::Ref<platform::GameObject> playerListPanel;
  platform::Ref<platform::GameObject> kickPlayerPanel;  // its first text reads "Kick Player NAME?"
  platform::Ref<platform::GameObject> roomListContent;
  platform::Ref<platform::GameObject> roomListEntryPrefab;  // a template carrying KX_UI_RoomListLine
  platform::Ref<platform::GameObject> playerListContent;
  platform::Ref<platform::GameObject> playerListEntryPrefab;  // a template carrying KX_UI_PlayerListLine
  bool randomizeInputName = true;
  bool randomizeRoomName = true;
  // The garage panel EnableCarSelectionMenu shows (through the garage's
  // EnableMenu), by its path in the garage scene: the menu is a template of
  // its own and cannot refer to the scene. The garage controller is found
  // by its type name.
  std::string carSelectionMenuPath = "Canvas/CarSelection";
  // Lines are stacked downwards from the top of their content, this far apart.
  float lineSpacing = 92;

  // Run-time state.
  std::map<std::string, platform::RoomInfo> cachedRoomList;
  std::map<std::string, platform::Ref<platform::GameObject>> roomListEntries;
  std::map<std::string, platform::Ref<KX_UI_PlayerListLine>> playerListEntries;
  std::vector<platform::NetPlayer> playersInRoom;
  std::string kickPlayerName;
  std::string targetGameplaySceneName;

  static constexpr const char* kReadyKey = "Ready";
  static constexpr const char* kSceneKey = "scene";
  static constexpr const char* kBotsKey = "bots";
  static constexpr const char* kRelayTemplate = "KX_Tandem Handler";
  static constexpr const char* kStatusPrefix = "Connection Status: ";
  // With bots on and the master alone, the bot's line in the room: always ready.
  static constexpr const char* kBotName = "Bot";
  static constexpr const char* kBotsOn = "BOTS: ON";
  static constexpr const char* kBotsOff = "BOTS: OFF";
  static constexpr const char* kMapPrefix = "Map: ";
  // The login panel's line for how the last connection ended ("" for none, or the player's own).
  static const char* disconnectReason(platform::DisconnectCause cause);
  // Why a join that moved to another server was refused, for the player.
  static const char* joinRefusal(platform::NetError code);
  static constexpr int kMaxPlayers = 2;
  static constexpr int kSendRate = 30;
  static constexpr int kSerializationRate = 30;

  // The scene's lobby manager: the one kept, else the first found.
  static KX_TandemLobbyManager* Instance();
  // The same in a given world (a line asks its own world's manager).
  static KX_TandemLobbyManager* Instance(platform::World& world);
  // "Room_" / "Player_" and a number drawn from 0 to 9999.
  static std::string randomName(platform::World& world, const char* prefix);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Lobby buttons.
  void LoginButton();
  void QuickMatchingButton();
  void CreateRoomMenuButton();
  void CreateRoomButton();
  void ShowRoomsButton();
  void JoinLobby();
  void LeaveLobby();
  void BackButton();
  void DisconnectButton();
  void OpenMenu(platform::GameObject* activeMenu);
  void SetScene(std::string sceneName);
  void EnableCarSelectionMenu();
  void ConnectMasterServer();
  void UpdateCachedRoomList(const std::vector<platform::RoomInfo>& roomList);
  void ClearRoomListView();
  void UpdateRoomListView();

  // Room buttons.
  void ReadyButton();
  void BotButton();
  void StartGameButton();
  void LeaveRoom();
  void KickPlayer();
  void KickPlayerPanel(std::string playerName);
  void KickPlayerRPC(std::string playerName);
  void ClearPlayerListView();
  void UpdatePlayerListView(const std::vector<platform::NetPlayer>& playerList);
  void CheckButtonsInRoom();

  // Service notifications.
  void OnConnectedToMaster() override;
  void OnDisconnected(platform::DisconnectCause cause) override;
  void OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) override;
  void OnCreateRoomFailed(platform::NetError code, const std::string& message) override;
  void OnJoinRoomFailed(platform::NetError code, const std::string& message) override;
  void OnJoinRandomFailed(platform::NetError code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const platform::NetPlayer& player) override;
  void OnPlayerLeftRoom(const platform::NetPlayer& player) override;
  void OnPlayerPropertiesUpdate(const platform::NetPlayer& player, const platform::NetProperties& changed) override;
  void OnRoomPropertiesUpdate(const platform::NetProperties& changed) override;
  void OnMasterClientSwitched(const platform::NetPlayer& newMaster) override;

  static void reflect(platform::Reflect<KX_TandemLobbyManager>& r);

 private:
  platform::NetworkService& net() const;
  void joinLobbyIfOutside();
  void showDisconnectReason();
  void setLocalReady(bool ready);
  void refillPlayers();
  void placeLine(platform::GameObject& line, size_t index) const;
  // The joining panel with these words; `back`: with its way back to the selection.
  void showJoining(const char* title, const char* note, bool back);
  // A refused request: the reason on the joining panel when the join had moved to another server.
  bool showHopRefused(platform::NetError code);
  bool registered_ = false;
  bool hopShown_ = false;  // the joining panel shows a join moving to another server
};

}  // namespace game
