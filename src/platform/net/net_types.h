#pragma once
// The plain types the networking service speaks in: property values, players,
// room descriptions, creation options, call targets, client states. No
// transport type appears here; the game only ever sees these.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A property value or a remote call's argument. Empty (monostate) in a
// property set removes that key.
using NetValue = std::variant<std::monostate, bool, int32_t, float, std::string>;
using NetProperties = std::map<std::string, NetValue, std::less<>>;

// Reads a value of one type, or the fallback when it is absent or of another type.
bool netBool(const NetProperties& props, std::string_view key, bool fallback = false);
int32_t netInt(const NetProperties& props, std::string_view key, int32_t fallback = 0);
std::string netString(const NetProperties& props, std::string_view key, std::string fallback = {});
// "true", "3", "1.5", "\"text\"", "none": for logs and the runner.
std::string describe(const NetValue& value);

// The client's state; its name (toString) is what the player is shown.
enum class ClientState : uint8_t {
  Disconnected,
  Connecting,         // waiting for the server's welcome
  ConnectedToMaster,  // connected, in no lobby and no room
  JoiningLobby,
  JoinedLobby,
  Joining,  // creating or joining a room
  Joined,   // in a room
  Leaving,  // leaving a room
  Disconnecting,
};
const char* toString(ClientState state);

enum class DisconnectCause : uint8_t {
  None,
  ClientRequest,     // disconnect() was called
  ServerUnreachable, // no answer to the connection attempt
  ConnectionLost,    // the server stopped answering
  ServerClosed,      // the server ended the connection (e.g. after bad messages)
  VersionMismatch,
  NicknameTaken,     // the nickname is in use in the lobby
};
const char* toString(DisconnectCause cause);

// Failure codes of the room requests (create, join, join at random).
enum class NetError : int32_t {
  None = 0,
  RoomExists = 1,
  RoomNotFound = 2,
  RoomFull = 3,
  RoomClosed = 4,
  NoMatch = 5,      // join at random found no open room with a free place
  NotAllowed = 6,   // e.g. a master-only request from another player
  BadRequest = 7,
  NotConnected = 8,
  NicknameTaken = 9,  // in a lobby shared by several servers, someone else is online under it
};

// Who receives a remote call. "All" includes the sender; every target goes
// through the server, so all clients see the calls in the same order.
// Buffered calls are kept in the room and also reach players who join later.
enum class RpcTarget : uint8_t { All, Others, MasterClient, AllBuffered, OthersBuffered };
bool isBuffered(RpcTarget target);

// A player of the current room as the server last reported it.
struct NetPlayer {
  int32_t actorNumber = 0;  // unique within the room, from 1
  std::string nickName;
  NetProperties customProperties;
  bool isMasterClient = false;
  bool isLocal = false;
};

// A room as the lobby listing describes it.
struct RoomInfo {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  bool removedFromList = false;
  NetProperties customProperties;  // only the keys published to the lobby
  int playerCount = 0;
  int maxPlayers = 0;  // 0: no limit
};

struct RoomOptions {
  int maxPlayers = 0;  // 0: no limit (the server caps it)
  bool isOpen = true;
  bool isVisible = true;
  // When a player leaves, their buffered calls and networked objects go with them.
  bool cleanupCacheOnLeave = true;
  NetProperties customRoomProperties;
  std::vector<std::string> customRoomPropertiesForLobby;
};

// The room the client is in.
struct NetRoom {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 0;
  NetProperties customProperties;
  std::vector<NetPlayer> players;  // by actor number
  int32_t masterClientId = 0;
  int playerCount() const { return static_cast<int>(players.size()); }
  const NetPlayer* player(int32_t actorNumber) const;
};

// Where the client connects: a setting, defaulting to a server on this machine.
struct NetworkSettings {
  std::string serverHost = "127.0.0.1";
  uint16_t serverPort = 5055;
  double connectTimeoutSeconds = 5;
  // "host:port" or "host"; returns false (and changes nothing) when malformed.
  bool parseAddress(std::string_view address);
};

}  // namespace platform
