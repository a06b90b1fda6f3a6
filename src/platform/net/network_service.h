#pragma once
// The networking service: the one interface the game uses for online play.
//
//   auto& net = world.service<NetworkService>();
//   net.addCallbackTarget(this);            // a component that is also NetworkCallbacks
//   net.setNickName("Player_42");
//   net.connectUsingSettings();             // settings(): the server's address
//   ... OnConnectedToMaster -> net.joinLobby(), net.createRoom("Room_7", options) ...
//   view->RPC("KickPlayerRPC", RpcTarget::All, std::string("Player_42"));
//   // received only because KX_TandemLobbyManager declares it:
//   //   r.rpc("KickPlayerRPC", &M::KickPlayerRPC, RpcFrom::Master);
//
// Rooms live on an authoritative room server (kxserver over UDP, or an
// in-process one for tests: useLoopback). The server stamps the true sender
// of every call and property change and refuses writes to another player's
// properties, so what the service reports can be trusted.
//
// Nothing reaches the game from another thread: incoming messages are read
// in the frame's NetworkPoll phase, and notifications and remote calls are
// delivered there, on the main thread, once per frame. Outgoing messages are
// sent at the send rate (after the frame's game code); each locally owned
// view's observers are serialised at the serialisation rate.
//
// Property changes take effect when the server echoes them: after
// setLocalPlayerProperties or setRoomProperties the old values stay until
// the update notification. Requests made in the wrong state (joining a room
// while not connected, ...) return false and log one line.
//
// Bad input from the network (a malformed message, an unknown view id, a
// call for a destroyed object, an unknown template) logs one line and
// changes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/net/net_types.h"

namespace platform {

class Component;
class GameObject;
class NetworkView;
class World;
class LoopbackServer;

// A callback target: override what you handle. Register while active
// (addCallbackTarget in OnEnable, removeCallbackTarget in OnDisable). A
// target that is also a Component is skipped once it is destroyed.
class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // The rooms that changed since the last update (the first one after
  // joining the lobby lists every room). A room that closed, became hidden
  // or went away comes with isOpen/isVisible false or removedFromList set.
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*changed*/) {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(NetError /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(NetError /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(NetError /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const NetPlayer& /*player*/) {}
  // The player has already gone from currentRoom()->players.
  virtual void OnPlayerLeftRoom(const NetPlayer& /*player*/) {}
  virtual void OnPlayerPropertiesUpdate(const NetPlayer& /*player*/, const NetProperties& /*changed*/) {}
  virtual void OnRoomPropertiesUpdate(const NetProperties& /*changed*/) {}
  virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
};

// Who sent the remote call being delivered (valid during the call).
struct RpcInfo {
  NetPlayer sender;  // actorNumber 0 when no call is being delivered
  int32_t viewID = 0;
};

// The state stream of a view: a component on the view's object that is also
// a NetworkObserver writes its values when the view is the local player's
// (isWriting) and reads them, in the same order, on the other clients.
class NetStream {
 public:
  bool isWriting() const { return writing_; }
  void send(NetValue value) { values_.push_back(std::move(value)); }
  void send(Vec3 v) { send(NetValue(v.x)), send(NetValue(v.y)), send(NetValue(v.z)); }
  void send(Quat q) { send(NetValue(q.w)), send(NetValue(q.x)), send(NetValue(q.y)), send(NetValue(q.z)); }
  // The next value, or empty when the stream has run out.
  NetValue receive() { return next_ < values_.size() ? values_[next_++] : NetValue{}; }
  float receiveFloat(float fallback = 0);
  Vec3 receiveVec3();
  Quat receiveQuat();
  // The sender's clock when it wrote the stream (seconds of unscaled time).
  double sentAt() const { return sentAt_; }

 private:
  friend class NetworkService;
  bool writing_ = true;
  double sentAt_ = 0;
  std::vector<NetValue> values_;
  size_t next_ = 0;
};

class NetworkObserver {
 public:
  virtual ~NetworkObserver() = default;
  virtual void OnSerializeView(NetStream& stream) = 0;
};

class NetworkService {
 public:
  NetworkService();
  ~NetworkService();
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

  // Hooks the service into the world's frame (installNetwork does it).
  void attach(World& world);

  // Connection -------------------------------------------------------------
  NetworkSettings& settings() { return settings_; }
  // Connections go to this in-process server instead of the UDP one (tests,
  // several clients in one process); null goes back to UDP.
  void useLoopback(std::shared_ptr<LoopbackServer> server);
  // Whether connections go to an in-process server (it lives on the game's clock).
  bool usesLoopback() const;
  // Connects to the server of settings(); OnConnectedToMaster or OnDisconnected follows.
  bool connectUsingSettings();
  void disconnect();
  ClientState state() const { return state_; }
  // Why the last connection ended (None before any did): what a menu tells
  // the player. A lost connection keeps the local player's own networked
  // objects (their views keptOffline) and destroys the others' copies, after
  // OnDisconnected, so a race can end with the player's car still there.
  DisconnectCause lastDisconnect() const { return lastDisconnect_; }
  bool isConnected() const;
  // Connected and not in the middle of a request: ConnectedToMaster, JoinedLobby or Joined.
  bool isConnectedAndReady() const;
  bool inLobby() const { return state_ == ClientState::JoinedLobby; }
  bool inRoom() const { return state_ == ClientState::Joined; }
  // A join on its way to another server of the lobby, the one holding the
  // room: from being sent there until the room is joined or the join fails.
  bool joiningElsewhere() const;

  void addCallbackTarget(NetworkCallbacks* target);
  void removeCallbackTarget(NetworkCallbacks* target);

  // Lobby and rooms ---------------------------------------------------------
  bool joinLobby();
  bool leaveLobby();
  // An empty name lets the server choose one.
  bool createRoom(std::string name, const RoomOptions& options);
  bool joinRoom(std::string name);
  // Joins an open, visible room with a free place, or fails with NoMatch.
  bool joinRandomRoom();
  bool leaveRoom();

  // Players and properties --------------------------------------------------
  // The nickname is sent when joining a room (or at once while in one). The
  // server keeps nicknames unique within a room by adding " (2)", " (3)", ...;
  // nickName() then reads the name the room knows.
  const std::string& nickName() const { return nickName_; }
  void setNickName(std::string name);
  // In a room: the player the room knows. Outside: actor 0 with the local
  // nickname and properties.
  const NetPlayer& localPlayer() const;
  // Outside a room the keys are kept and sent on the next join; in a room
  // they are sent and take effect on the server's echo.
  bool setLocalPlayerProperties(const NetProperties& changed);
  const NetRoom* currentRoom() const { return inRoom() ? &room_ : nullptr; }
  bool setRoomProperties(const NetProperties& changed);
  // Master client only.
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  bool isMasterClient() const;
  const NetPlayer* masterClient() const;

  // Remote calls and views --------------------------------------------------
  // Calls the operation `method` on the components of the view's object on
  // the target clients. A receiver runs only operations its type declared
  // with .rpc (naming who may send each) and checks the server-stamped
  // sender against that; anything else is refused there with one log line
  // naming the sender, the view and the method.
  // Unreliable (`reliable` false, unbuffered targets only): may be lost, but
  // is never held up behind resends of earlier messages; for a call sent
  // again and again to cross a lossy link quickly.
  bool rpc(const NetworkView& view, std::string_view method, RpcTarget target, NetValue arg = {}, bool reliable = true);
  const RpcInfo& rpcInfo() const { return rpcInfo_; }
  // A view of a loaded scene or a networked object, active or not; null when none.
  NetworkView* findView(int32_t viewID);
  // The player owning a view; null for a scene object's view or one whose owner has gone.
  const NetPlayer* ownerOf(const NetworkView& view) const;

  // Networked objects: a copy of a registered template on every client of
  // the room, its NetworkViews numbered from 1,000,000 + owner's actor
  // number * 1000 (scene views keep ids below 1,000,000) and owned by the
  // creator. They are kept for later joiners and, with cleanupCacheOnLeave,
  // destroyed when their owner leaves (after the player-left notification).
  // Leaving a room destroys the networked objects of this client's copy.
  void registerTemplate(std::string name, std::string templatePath);
  bool hasTemplate(std::string_view name) const;
  GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group = 0);
  // Master client only: an object of the room (owner 0, controlled by
  // whoever is master) that stays when its creator leaves.
  GameObject* instantiateRoomObject(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group = 0);
  bool destroy(GameObject& object);

  // Scenes ------------------------------------------------------------------
  // When on, the clients of a room load the level their master client loads
  // (and a later joiner the level the room is in).
  bool automaticallySyncScene = false;
  // In a room as master with automaticallySyncScene: every client loads it;
  // otherwise only this one. Messages that arrive after the load order wait
  // until the level is loaded, so buffered calls reach the new scene.
  void loadLevel(std::string_view sceneName);
  void loadLevel(int buildIndex);

  // Rates (per second) ------------------------------------------------------
  int sendRate() const { return sendRate_; }
  int serializationRate() const { return serializationRate_; }
  void setSendRate(int perSecond);
  void setSerializationRate(int perSecond);

  // Internals shared with NetworkView ----------------------------------------
  void noteView(NetworkView& view);

 private:
  struct Impl;
  void poll();
  void flush();
  GameObject* create(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group, bool roomObject);
  friend struct Impl;

  NetworkSettings settings_;
  ClientState state_ = ClientState::Disconnected;
  DisconnectCause lastDisconnect_ = DisconnectCause::None;
  std::string nickName_;
  NetPlayer localPlayer_;
  NetRoom room_;
  RpcInfo rpcInfo_;
  int sendRate_ = 30;
  int serializationRate_ = 10;
  std::unique_ptr<Impl> impl_;
};

// Installs the service into a world (platform/services.cpp calls it).
void installNetwork(World& world);

}  // namespace platform
