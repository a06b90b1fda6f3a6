/*
 * Drives the multiplayer menu from login through the lobby to a room and the start of a race.
 * Buttons ask the network service for something, and the answer comes back through the On...
 * callbacks, which pick the next panel; OpenMenu keeps the main panels exclusive. Room and player
 * lines are rebuilt from the service's data, and CheckButtonsInRoom then reads the player lines to
 * decide whether the master may start. The ready flag, bots setting and map travel as network
 * properties, while the profile store holds the local copy of the bots setting and the map that
 * StartGameButton loads.
 */
#include "multiplayer/KX_TandemLobbyManager.h"

#include <algorithm>

#include "multiplayer/KX_UI_PlayerListLine.h"
#include "multiplayer/KX_UI_RoomListLine.h"
#include "multiplayer/network_templates.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/store/profile_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"

namespace game {

namespace {

constexpr const char* kGarageType = "KX_MainMenuHandler";

// The garage is another subsystem: it is reached by its registered type
// name and operations, as a scene binding would.
bool callGarage(platform::World& w, const char* op, platform::Arg arg) {
  platform::Component* garage = nullptr;
  w.forEachObject(true, [&](platform::GameObject& o) {
    // The first match wins: once garage is set, the loop ends at once for each object still to be
    // visited. Destroyed components are passed over before their type is asked for.
    for (size_t i = 0; !garage && i < o.componentCount(); ++i) {
      platform::Component& c = o.componentAt(i);
      const platform::TypeInfo* info = c.destroyed() ? nullptr : w.registry().typeOf(c);
      if (info && info->name == kGarageType) garage = &c;
    }
  });
  const platform::TypeInfo* info = garage ? w.registry().typeOf(*garage) : nullptr;
  const platform::OpInfo* call = info ? info->op(op, true) : nullptr;
  // Covers both a garage that was not found and one whose type has no operation of this name, so a
  // mistyped op shows up only as this warning at run time.
  if (!call) {
    w.log().warning(std::string("KX_TandemLobbyManager: no garage controller for ") + op);
    return false;
  }
  call->call(*garage, arg);
  return true;
}

}  // namespace

// Null when no world is running; otherwise the same lookup as the overload below.
KX_TandemLobbyManager* KX_TandemLobbyManager::Instance() {
  platform::World* w = platform::World::current();
  return w ? Instance(*w) : nullptr;
}

// The registered instance comes first. When none is registered the world is searched, and what is
// found is registered, so later calls skip the search and Awake, which only fills an empty place,
// will not replace it.
KX_TandemLobbyManager* KX_TandemLobbyManager::Instance(platform::World& w) {
  if (auto* kept = w.instance<KX_TandemLobbyManager>()) return kept;
  auto* found = w.findObjectOfType<KX_TandemLobbyManager>(true);
  if (found) w.setInstance(found);
  return found;
}

// Gives names such as "Room_42". Nothing here checks that the name is free; a nickname already in
// use is reported by the server as NicknameTaken.
std::string KX_TandemLobbyManager::randomName(platform::World& world, const char* prefix) {
  return prefix + std::to_string(world.random().range(0, 10000));
}

platform::NetworkService& KX_TandemLobbyManager::net() const { return world().service<platform::NetworkService>(); }

void KX_TandemLobbyManager::Awake() {
  if (!world().instance<KX_TandemLobbyManager>()) world().setInstance(this);
  // The game registers them at boot; a garage built some other way (a test) gets them here.
  if (!net().hasTemplate(kRelayTemplate)) installNetworkTemplates(world());
}

// The drawn names go into the input fields rather than straight to the network, so the player can
// still edit them: LoginButton and CreateRoomButton read the fields when pressed.
void KX_TandemLobbyManager::Start() {
  cachedRoomList.clear();
  roomListEntries.clear();
  playerListEntries.clear();
  if (randomizeRoomName)
    if (platform::InputField* input = roomNameInput.get()) input->text = randomName(world(), "Room_");
  if (randomizeInputName)
    if (platform::InputField* input = playerNameInput.get()) input->text = randomName(world(), "Player_");
  ConnectMasterServer();
}

void KX_TandemLobbyManager::OnEnable() {
  net().addCallbackTarget(this);
  registered_ = true;
  // A lobby that comes up without a connection, for example after one was lost elsewhere, lands on
  // the login panel with the last reason shown. With a live connection the panel is left as it is.
  if (!net().isConnectedAndReady()) {
    OpenMenu(loginPanel);
    showDisconnectReason();
  }
}

// A cause the player need not hear about gives an empty string, which also wipes an older message
// from the label. The switch has no default, so a compiler that warns about unhandled enum values
// can point at a cause added later.
const char* KX_TandemLobbyManager::disconnectReason(platform::DisconnectCause cause) {
  switch (cause) {
    case platform::DisconnectCause::ConnectionLost: return "Connection lost: the server stopped answering.";
    case platform::DisconnectCause::ServerClosed: return "The server ended the connection.";
    case platform::DisconnectCause::ServerUnreachable: return "The server could not be reached.";
    case platform::DisconnectCause::VersionMismatch: return "The server does not take this version of the game.";
    case platform::DisconnectCause::NicknameTaken: return "This nickname is in use: choose another.";
    case platform::DisconnectCause::None:
    case platform::DisconnectCause::ClientRequest: return "";
  }
  return "";
}

// Codes without a message of their own fall to the general sentence, so the joining panel is not
// left with an empty note.
const char* KX_TandemLobbyManager::joinRefusal(platform::NetError code) {
  switch (code) {
    case platform::NetError::RoomFull: return "The room is full.";
    case platform::NetError::RoomClosed: return "The room is closed.";
    case platform::NetError::RoomNotFound: return "The room is gone.";
    case platform::NetError::NicknameTaken: return "This nickname is in use: choose another.";
    default: return "The room's server did not let us in.";
  }
}

// Reuses one panel for moving to another server, for a refusal and for the race start. Each child
// is looked up by name on its own, so a panel lacking one still gets the rest; with no panel at
// all the current menu stays. Pass back as false while something is under way, true when the
// player has to find the way out.
void KX_TandemLobbyManager::showJoining(const char* title, const char* note, bool back) {
  platform::GameObject* panel = joiningPanel.get();
  if (!panel) return;
  if (platform::GameObject* o = panel->find("Title"))
    if (auto* t = o->getComponent<platform::Text>()) t->setText(title);
  if (platform::GameObject* o = panel->find("Note"))
    if (auto* t = o->getComponent<platform::Text>()) t->setText(note);
  if (platform::GameObject* o = panel->find("Back")) o->SetActive(back);
  OpenMenu(panel);
}

bool KX_TandemLobbyManager::showHopRefused(platform::NetError code) {
  // Reads and clears the flag in one step, so a refusal is shown once and the next hop can open
  // the panel again. False tells the caller that no hop was on screen and that it must choose the
  // panel itself.
  if (!std::exchange(hopShown_, false)) return false;
  showJoining("Could not join the room", joinRefusal(code), true);
  return true;
}

// Asks the service for the last cause instead of taking it from the callback, so OnEnable can also
// show a disconnect that happened while this component was not listening.
void KX_TandemLobbyManager::showDisconnectReason() {
  if (platform::Text* t = disconnectReasonText.get()) t->setText(disconnectReason(net().lastDisconnect()));
}

void KX_TandemLobbyManager::OnDisable() {
  if (registered_) net().removeCallbackTarget(this);
  registered_ = false;
}

void KX_TandemLobbyManager::Update() {
  if (platform::Text* status = connectionStatusText.get())
    status->setText(std::string(kStatusPrefix) + platform::toString(net().state()));
  // One join to the player: while it moves to the room's server, the joining panel says so.
  if (net().joiningElsewhere() && !hopShown_) {
    // Without this latch the panel would be opened again on each frame of the hop. The flag is
    // dropped when the join succeeds, when it is refused and on a disconnect; a new path that ends
    // a join must drop it too.
    hopShown_ = true;
    showJoining("Joining the room...", "The room is on another server: moving there", false);
  }
}

// Lobby -------------------------------------------------------------------------------

void KX_TandemLobbyManager::OpenMenu(platform::GameObject* activeMenu) {
  // Everything goes off before the chosen panel goes on, because that panel is normally in this
  // list itself. The kick panel is not in the list: OpenMenu leaves it as it is, and
  // KickPlayerPanel and KickPlayer open and close it. A new full-screen panel has to be added here
  // or it will stay visible under the others.
  for (platform::GameObject* panel : {connectingPanel.get(), loginPanel.get(), selectionPanel.get(), createRoomPanel.get(),
                                      creatingRoomPanel.get(), joinRandomRoomPanel.get(), joiningPanel.get(), roomListPanel.get(),
                                      playerListPanel.get(), sceneSelectionPanel.get()})
    setActive(panel, false);
  setActive(activeMenu, true);
}

// Opens no connection: it only picks the panel that fits the present state. Connecting is started
// by LoginButton.
void KX_TandemLobbyManager::ConnectMasterServer() { OpenMenu(net().isConnectedAndReady() ? selectionPanel.get() : loginPanel.get()); }

// The check lets each menu button call this without knowing whether the lobby was already joined.
void KX_TandemLobbyManager::joinLobbyIfOutside() {
  if (!net().inLobby()) net().joinLobby();
}

void KX_TandemLobbyManager::LoginButton() {
  platform::NetworkService& n = net();
  // Already connected to the master server, so a repeated press does nothing and the name in the
  // field is not taken.
  if (n.state() == platform::ClientState::ConnectedToMaster) return;
  const platform::InputField* input = playerNameInput.get();
  if (!input || input->text.empty()) {
    world().log().error("Player Name is invalid.");
    return;
  }
  // The ready flag and nickname are set before connecting, so they are in place when the
  // connection starts. The connecting panel then stays until OnConnectedToMaster or OnDisconnected
  // replaces it.
  n.setLocalPlayerProperties({{kReadyKey, false}});
  n.automaticallySyncScene = true;
  n.setNickName(input->text);
  n.connectUsingSettings();
  showDisconnectReason();  // a new attempt: the old reason is gone
  n.setSendRate(kSendRate);
  n.setSerializationRate(kSerializationRate);
  OpenMenu(connectingPanel);
}

void KX_TandemLobbyManager::OnConnectedToMaster() {
  joinLobbyIfOutside();
  OpenMenu(selectionPanel);
}

void KX_TandemLobbyManager::OnDisconnected(platform::DisconnectCause) {
  // A hop cut short by the disconnect would otherwise leave the flag set, and the next one would
  // not show its panel.
  hopShown_ = false;
  OpenMenu(loginPanel);
  showDisconnectReason();
}

// A quick match does not end in an error for the player: if no room can be joined,
// OnJoinRandomFailed goes on to create one.
void KX_TandemLobbyManager::QuickMatchingButton() {
  joinLobbyIfOutside();
  OpenMenu(joinRandomRoomPanel);
  net().joinRandomRoom();
}

void KX_TandemLobbyManager::OnJoinRandomFailed(platform::NetError, const std::string&) {
  // The refusal is not shown, whatever its code, so the flag is cleared by hand here instead of
  // through showHopRefused.
  hopShown_ = false;
  CreateRoomButton();
}

void KX_TandemLobbyManager::CreateRoomMenuButton() {
  joinLobbyIfOutside();
  OpenMenu(createRoomPanel);
}

void KX_TandemLobbyManager::ShowRoomsButton() {
  joinLobbyIfOutside();
  OpenMenu(roomListPanel);
}

void KX_TandemLobbyManager::JoinLobby() { joinLobbyIfOutside(); }

void KX_TandemLobbyManager::LeaveLobby() {
  if (net().inLobby()) net().leaveLobby();
}

void KX_TandemLobbyManager::BackButton() { OpenMenu(selectionPanel); }

// Changes no panel itself; OnDisconnected does that once the connection is down.
void KX_TandemLobbyManager::DisconnectButton() { net().disconnect(); }

void KX_TandemLobbyManager::CreateRoomButton() {
  OpenMenu(creatingRoomPanel);
  // The map is whatever the garage last stored, or an empty string if none was chosen.
  targetGameplaySceneName = world().store().GetString(kSelectedScene, "");
  platform::RoomOptions options;
  options.maxPlayers = kMaxPlayers;
  options.cleanupCacheOnLeave = true;
  options.isVisible = true;
  options.isOpen = true;
  options.customRoomProperties = {{kSceneKey, targetGameplaySceneName}};
  // The scene key is also published to the lobby because UpdateRoomListView reads the map from a
  // listed room's properties, before anyone has joined it.
  options.customRoomPropertiesForLobby = {kSceneKey};
  const platform::InputField* input = roomNameInput.get();
  net().createRoom(input ? input->text : std::string(), options);
}

void KX_TandemLobbyManager::OnCreateRoomFailed(platform::NetError code, const std::string&) {
  if (!showHopRefused(code)) OpenMenu(selectionPanel);
}
void KX_TandemLobbyManager::OnJoinRoomFailed(platform::NetError code, const std::string&) {
  if (!showHopRefused(code)) OpenMenu(selectionPanel);
}

// The argument carries only changes, so it is merged into the cache and the lines are rebuilt from
// there. With A and B cached, an update that removes B and opens C leaves lines for A and C.
void KX_TandemLobbyManager::OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) {
  ClearRoomListView();
  UpdateCachedRoomList(changed);
  UpdateRoomListView();
}

void KX_TandemLobbyManager::ClearRoomListView() {
  // The references may have outlived their objects, hence the check before destroying. The map is
  // emptied afterwards so no dead entry is kept.
  for (auto& [name, line] : roomListEntries)
    if (platform::GameObject* o = line.get()) world().destroy(o);
  roomListEntries.clear();
}

void KX_TandemLobbyManager::UpdateCachedRoomList(const std::vector<platform::RoomInfo>& roomList) {
  for (const platform::RoomInfo& room : roomList) {
    // A room that was closed or hidden is treated like one that was removed, so a room drops out
    // of the list when its race starts. Erasing a name that was never cached does nothing.
    if (room.isOpen && room.isVisible && !room.removedFromList)
      cachedRoomList[room.name] = room;
    else
      cachedRoomList.erase(room.name);
  }
}

// Lines are stacked downwards from the top of the content: with a spacing of 40, index 0 sits at y
// 0 and index 2 at y -80. The scale is set back to 1 after the line was placed under its parent.
void KX_TandemLobbyManager::placeLine(platform::GameObject& line, size_t index) const {
  line.transform().setLocalScale({1, 1, 1});
  if (auto* rect = line.getComponent<platform::RectTransform>())
    rect->anchoredPosition = {0, -lineSpacing * static_cast<float>(index)};
}

// Expects ClearRoomListView to have run. Otherwise a second set of lines would appear beside the
// first, and only the new ones would be tracked for destruction.
void KX_TandemLobbyManager::UpdateRoomListView() {
  const platform::GameObject* prefab = roomListEntryPrefab.get();
  if (!prefab || !roomListContent) return;
  size_t index = 0;
  for (const auto& [name, room] : cachedRoomList) {
    platform::GameObject& line = world().instantiate(*prefab, roomListContent.get());
    line.setName(name);  // "RoomList/Content/Room_42" for scenarios and tests
    placeLine(line, index++);
    // Counts travel as bytes; a count beyond one reads as full.
    auto count = [](int n) { return static_cast<uint8_t>(std::clamp(n, 0, 255)); };
    if (auto* entry = line.getComponent<KX_UI_RoomListLine>())
      entry->Initialize(room.name, platform::netString(room.customProperties, kSceneKey), count(room.playerCount), count(room.maxPlayers));
    roomListEntries[name] = &line;
  }
}

// A missing garage is only logged by callGarage; its result is not used here.
void KX_TandemLobbyManager::SetScene(std::string sceneName) { callGarage(world(), "SelectScene", platform::Arg(std::move(sceneName))); }

void KX_TandemLobbyManager::EnableCarSelectionMenu() {
  if (platform::GameObject* menu = world().find(carSelectionMenuPath, true))
    callGarage(world(), "EnableMenu", platform::Arg(menu));
  else
    world().log().error("KX_TandemLobbyManager on '" + gameObject().path() + "': no garage panel at '" + carSelectionMenuPath + "'");
  // Runs in both branches, so the lobby hides even when the path found no panel.
  gameObject().SetActive(false);
}

// Room --------------------------------------------------------------------------------

void KX_TandemLobbyManager::setLocalReady(bool ready) {
  // Starts from a copy of the present properties and changes one key, so the others are sent along
  // unchanged.
  platform::NetProperties props = net().localPlayer().customProperties;
  props[kReadyKey] = ready;
  net().setLocalPlayerProperties(props);
}

void KX_TandemLobbyManager::OnJoinedRoom() {
  hopShown_ = false;
  // Each room starts with bots off in the profile. BotButton flips this stored value, so its first
  // press in a new room turns bots on even if the last room had them.
  world().store().SetInt(kBots, 0);
  setLocalReady(false);
  OpenMenu(playerListPanel);
  refillPlayers();
  const platform::NetRoom* room = net().currentRoom();
  const std::string map = room ? platform::netString(room->customProperties, kSceneKey) : std::string();
  if (platform::Text* t = selectedMapText.get()) t->setText(kMapPrefix + map);
  // The room's map replaces the player's own choice. StartGameButton loads the map from this key,
  // so a master who joined with another map selected still starts the one the room was made with.
  world().store().SetString(kSelectedScene, map);
}

// The order matters: old lines go first, new ones are built from the room's current players, and
// only then are the buttons worked out, since CheckButtonsInRoom reads readiness from the lines.
// Outside a room the list simply ends up empty.
void KX_TandemLobbyManager::refillPlayers() {
  ClearPlayerListView();
  const platform::NetRoom* room = net().currentRoom();
  playersInRoom = room ? room->players : std::vector<platform::NetPlayer>{};
  UpdatePlayerListView(playersInRoom);
  CheckButtonsInRoom();
}

void KX_TandemLobbyManager::ClearPlayerListView() {
  for (auto& [name, line] : playerListEntries)
    if (KX_UI_PlayerListLine* l = line.get()) world().destroy(&l->gameObject());
  playerListEntries.clear();
}

void KX_TandemLobbyManager::UpdatePlayerListView(const std::vector<platform::NetPlayer>& playerList) {
  const platform::GameObject* prefab = playerListEntryPrefab.get();
  if (!prefab || !playerListContent) return;
  size_t index = 0;
  for (const platform::NetPlayer& player : playerList) {
    platform::GameObject& object = world().instantiate(*prefab, playerListContent.get());
    object.setName(player.nickName);
    placeLine(object, index++);
    auto* line = object.getComponent<KX_UI_PlayerListLine>();
    if (!line) continue;
    line->Register(player.nickName);
    line->SetPlayerReady(platform::netBool(player.customProperties, kReadyKey));
    // Keyed by nickname, which is how OnPlayerPropertiesUpdate finds the line again.
    playerListEntries[player.nickName] = line;
  }
  // The bot takes the empty seat: a line of its own, ready, not to be kicked.
  const platform::NetRoom* room = net().currentRoom();
  // The bot is shown only for a lone player in a room with bots on. The last test keeps a player
  // who carries the bot's name from having the entry overwritten. After the loop index is 1, so
  // the bot stands right below the player.
  if (!room || playerList.size() != 1 || !platform::netBool(room->customProperties, kBotsKey) || playerListEntries.count(kBotName)) return;
  platform::GameObject& object = world().instantiate(*prefab, playerListContent.get());
  object.setName(kBotName);
  placeLine(object, index);
  if (auto* line = object.getComponent<KX_UI_PlayerListLine>()) {
    line->Register(kBotName);
    // CheckButtonsInRoom counts this line like any other, so an unready bot would block the start.
    line->SetPlayerReady(true);
    setActive(line->kickButton, false);
    playerListEntries[kBotName] = line;
  }
}

void KX_TandemLobbyManager::OnPlayerEnteredRoom(const platform::NetPlayer&) { refillPlayers(); }
void KX_TandemLobbyManager::OnPlayerLeftRoom(const platform::NetPlayer&) { refillPlayers(); }

// Ready marks are updated in place, without rebuilding the lines, and for the whole room rather
// than just the player named. The bot is not among the room's players, so its line keeps the ready
// mark it was given.
void KX_TandemLobbyManager::OnPlayerPropertiesUpdate(const platform::NetPlayer&, const platform::NetProperties&) {
  if (const platform::NetRoom* room = net().currentRoom())
    for (const platform::NetPlayer& player : room->players) {
      auto it = playerListEntries.find(player.nickName);
      if (it == playerListEntries.end()) continue;
      if (KX_UI_PlayerListLine* line = it->second.get()) line->SetPlayerReady(platform::netBool(player.customProperties, kReadyKey));
    }
  CheckButtonsInRoom();
}

// The bots setting may add or take away the bot's line.
void KX_TandemLobbyManager::OnRoomPropertiesUpdate(const platform::NetProperties&) { refillPlayers(); }

void KX_TandemLobbyManager::OnMasterClientSwitched(const platform::NetPlayer&) {}

void KX_TandemLobbyManager::CheckButtonsInRoom() {
  platform::NetworkService& n = net();
  const platform::NetRoom* room = n.currentRoom();
  if (n.isMasterClient() && room) {
    // Starts true and is brought down by any unready line, the master's own included: the master
    // must press ready as well.
    bool allReady = true;
    for (const auto& [name, ref] : playerListEntries) {
      const KX_UI_PlayerListLine* line = ref.get();
      // A line still showing the waiting text has no player behind it and must not hold up the
      // start.
      if (!line || line->shownName() == KX_UI_PlayerListLine::kWaitingPlayer) continue;
      allReady = allReady && line->isPlayerReady;
    }
    // With bots on, a lone master may start: the server seats the bot.
    const bool bots = platform::netBool(room->customProperties, kBotsKey);
    const int needed = bots ? 1 : 2;
    // One ready master with bots on passes 1 >= 1; with bots off 1 >= 2 fails until a second
    // player joins, who must be ready too.
    setActive(startGameButton, allReady && room->playerCount() >= needed);
  } else {
    setActive(startGameButton, false);
  }
  if (platform::Image* image = readyOnImage.get())
    image->color = platform::netBool(n.localPlayer().customProperties, kReadyKey) ? platform::Vec4{0.5f, 0.5f, 0.5f, 1} : platform::Vec4{0, 0, 0, 1};
  // Read again outside the master's branch, because the bots label and colour are shown to both
  // players. They follow the room's property, not the local profile.
  const bool bots = room && platform::netBool(room->customProperties, kBotsKey);
  if (platform::Text* label = botsButtonLabel.get()) label->setText(bots ? kBotsOn : kBotsOff);
  if (platform::Image* image = botsButtonImage.get())
    image->color = bots ? platform::Vec4{0.18f, 0.66f, 0.32f, 1} : platform::Vec4{0.16f, 0.42f, 0.85f, 1};
}

void KX_TandemLobbyManager::ReadyButton() {
  // Flips the networked flag and redraws nothing; the line and the button colour follow when the
  // property update comes round.
  const bool ready = platform::netBool(net().localPlayer().customProperties, kReadyKey);
  setLocalReady(!ready);
}

void KX_TandemLobbyManager::BotButton() {
  // The profile is changed even outside a room, where the method then stops. Inside one, the
  // setting is written into a copy of the room's properties so the map and other keys stay with
  // it, and the bot's line appears or goes in OnRoomPropertiesUpdate.
  const int bots = world().store().GetInt(kBots, 0) == 0 ? 1 : 0;
  world().store().SetInt(kBots, bots);
  const platform::NetRoom* room = net().currentRoom();
  if (!room) return;
  platform::NetProperties props = room->customProperties;
  props[kBotsKey] = bots == 1;
  net().setRoomProperties(props);
}

void KX_TandemLobbyManager::StartGameButton() {
  showJoining("Starting the race...", "Please wait", false);
  platform::NetworkService& n = net();
  if (!n.isMasterClient()) return;
  // The relay is made before the level load and keeps itself alive across it, so it is there when
  // the race begins. Closing the room next takes it off other players' lists before the map loads.
  n.instantiate(kRelayTemplate, {0, 0, 0}, platform::Quat{1, 0, 0, 0}, 0);
  n.setRoomOpen(false);
  n.loadLevel(world().store().GetString(kSelectedScene, ""));
}

// The panel changes only in OnLeftRoom, once the room has really been left.
void KX_TandemLobbyManager::LeaveRoom() {
  if (net().inRoom()) net().leaveRoom();
}

void KX_TandemLobbyManager::OnLeftRoom() {
  // The flag belongs to the player, not to the room, and would otherwise be carried out of it.
  setLocalReady(false);
  OpenMenu(selectionPanel);
}

void KX_TandemLobbyManager::KickPlayerPanel(std::string playerName) {
  // Kept because the confirming button calls KickPlayer without an argument; the name chosen here
  // is the one that gets kicked.
  kickPlayerName = std::move(playerName);
  platform::GameObject* panel = kickPlayerPanel.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* text = panel->getComponentInChildren<platform::Text>(true)) text->setText("Kick Player " + kickPlayerName + "?");
}

void KX_TandemLobbyManager::KickPlayer() {
  if (auto* view = gameObject().getComponent<platform::NetworkView>())
    view->RPC("KickPlayerRPC", platform::RpcTarget::All, kickPlayerName);
  else
    world().log().error("KX_TandemLobbyManager on '" + gameObject().path() + "': no NetworkView to send the kick through");
  // Closed here whether or not the kick was sent, since OpenMenu does not touch this panel.
  setActive(kickPlayerPanel, false);
}

void KX_TandemLobbyManager::KickPlayerRPC(std::string playerName) {
  platform::NetworkService& n = net();
  const platform::NetRoom* room = n.currentRoom();
  const platform::RpcInfo& info = n.rpcInfo();
  // Repeats on receipt what the registration in reflect asks for: the sender must be the room's
  // master. Actor number 0 is refused outright, even if the room's master id were 0 as well.
  if (!room || info.sender.actorNumber == 0 || info.sender.actorNumber != room->masterClientId) {
    world().log().warning("KX_TandemLobbyManager: a kick not sent by the master client is ignored");
    return;
  }
  // The call reaches everyone in the room, and each client compares the name with its own. The one
  // that matches leaves by itself and returns to the selection panel through OnLeftRoom.
  if (playerName == n.nickName()) n.leaveRoom();
}

// The strings are what other code binds to at run time, in the way callGarage looks up an
// operation by name. Renaming one compiles without complaint but breaks its users; "KickPlayerRPC"
// has to match the string that KickPlayer sends.
void KX_TandemLobbyManager::reflect(platform::Reflect<KX_TandemLobbyManager>& r) {
  using M = KX_TandemLobbyManager;
  r.field("connectionStatusText", &M::connectionStatusText)
      .field("selectedMapText", &M::selectedMapText)
      .field("disconnectReasonText", &M::disconnectReasonText)
      .field("playerNameInput", &M::playerNameInput)
      .field("roomNameInput", &M::roomNameInput)
      .field("startGameButton", &M::startGameButton)
      .field("readyOnImage", &M::readyOnImage)
      .field("botsButtonLabel", &M::botsButtonLabel)
      .field("botsButtonImage", &M::botsButtonImage)
      .field("connectingPanel", &M::connectingPanel)
      .field("loginPanel", &M::loginPanel)
      .field("selectionPanel", &M::selectionPanel)
      .field("sceneSelectionPanel", &M::sceneSelectionPanel)
      .field("createRoomPanel", &M::createRoomPanel)
      .field("creatingRoomPanel", &M::creatingRoomPanel)
      .field("joinRandomRoomPanel", &M::joinRandomRoomPanel)
      .field("joiningPanel", &M::joiningPanel)
      .field("roomListPanel", &M::roomListPanel)
      .field("playerListPanel", &M::playerListPanel)
      .field("kickPlayerPanel", &M::kickPlayerPanel)
      .field("roomListContent", &M::roomListContent)
      .field("roomListEntryPrefab", &M::roomListEntryPrefab)
      .field("playerListContent", &M::playerListContent)
      .field("playerListEntryPrefab", &M::playerListEntryPrefab)
      .field("randomizeInputName", &M::randomizeInputName)
      .field("randomizeRoomName", &M::randomizeRoomName)
      .field("carSelectionMenuPath", &M::carSelectionMenuPath)
      .field("lineSpacing", &M::lineSpacing)
      .op("LoginButton", &M::LoginButton)
      .op("QuickMatchingButton", &M::QuickMatchingButton)
      .op("CreateRoomMenuButton", &M::CreateRoomMenuButton)
      .op("CreateRoomButton", &M::CreateRoomButton)
      .op("ShowRoomsButton", &M::ShowRoomsButton)
      .op("JoinLobby", &M::JoinLobby)
      .op("LeaveLobby", &M::LeaveLobby)
      .op("BackButton", &M::BackButton)
      .op("DisconnectButton", &M::DisconnectButton)
      .op("OpenMenu", &M::OpenMenu)
      .op("SetScene", &M::SetScene)
      .op("EnableCarSelectionMenu", &M::EnableCarSelectionMenu)
      .op("ReadyButton", &M::ReadyButton)
      .op("BotButton", &M::BotButton)
      .op("StartGameButton", &M::StartGameButton)
      .op("LeaveRoom", &M::LeaveRoom)
      .op("KickPlayer", &M::KickPlayer)
      .op("KickPlayerPanel", &M::KickPlayerPanel)
      .rpc("KickPlayerRPC", &M::KickPlayerRPC, platform::RpcFrom::Master);
}

}  // namespace game
