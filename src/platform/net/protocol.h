#pragma once
// The wire format between clients and the room server: one message per
// packet, versioned and bounded.
//
//   byte 0   'K'
//   byte 1   protocol version (kProtocolVersion)
//   byte 2   kind (MsgKind)
//   then the kind's fields, little-endian: integers as 4 bytes, floats as
//   4-byte IEEE (finite only), strings as a 2-byte length and the bytes,
//   values as a 1-byte tag and the value, lists as a 1-byte count.
//
// decode() checks the length, the kind, every field and the limits below,
// and that nothing is left over; anything else is refused with a reason.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/net/net_types.h"

namespace platform::wire {

inline constexpr uint8_t kMagic = 'K';
inline constexpr uint8_t kProtocolVersion = 1;
inline constexpr size_t kMaxMessageBytes = 4096;
inline constexpr size_t kMaxNameBytes = 64;     // room, player, key, method and template names
inline constexpr size_t kMaxTextBytes = 1024;   // string values, error texts
inline constexpr size_t kMaxListCount = 64;     // properties, players, rooms, values, ids

// View ids of networked objects: kFirstNetworkedView + owner * kViewsPerActor + n
// (owner 0: room objects). Views placed in scenes keep ids below.
inline constexpr int32_t kFirstNetworkedView = 1000000;
inline constexpr int32_t kViewsPerActor = 1000;
inline bool inViewRange(int32_t owner, int32_t viewId) {
  int64_t first = int64_t{kFirstNetworkedView} + int64_t{owner} * kViewsPerActor;
  return viewId >= first && viewId < first + kViewsPerActor;
}

enum class MsgKind : uint8_t {
  // client -> server
  Hello = 1,
  JoinLobby,
  LeaveLobby,
  CreateRoom,
  JoinRoom,
  JoinRandom,
  LeaveRoom,
  SetNickname,
  SetPlayerProps,
  SetRoomProps,
  SetRoomFlags,
  // both ways (the server stamps the sender)
  Rpc,
  Instantiate,
  Destroy,
  LoadLevel,
  ViewState,
  // server -> client
  Welcome,
  Error,
  LobbyJoined,
  LobbyLeft,
  RoomList,
  CreatedRoom,
  JoinedRoom,
  LeftRoom,
  PlayerJoined,
  PlayerLeft,
  PlayerProps,
  RoomProps,
  RoomFlags,
  MasterChanged,
  Nickname,
  // A room held by another server: its address and a seat kept there for a while.
  Redirect,
  // client -> server: takes the seat a Redirect named
  ClaimSeat,
  Last = ClaimSeat,
};
const char* toString(MsgKind kind);
// Kinds a client may send.
bool isClientKind(MsgKind kind);

// One message; each kind uses the fields its comment in protocol.cpp names.
struct Message {
  MsgKind kind = MsgKind::Hello;
  int32_t actor = 0;   // sender or subject player
  int32_t viewId = 0;
  int32_t code = 0;    // error code, master actor
  uint8_t target = 0;  // RpcTarget; the failed request's kind
  bool open = true;
  bool visible = true;
  std::string name;    // room, method, template, level
  std::string text;    // nickname, error text
  NetProperties props;
  NetValue arg;
  std::vector<NetValue> values;
  std::vector<int32_t> ids;
  std::vector<NetPlayer> players;
  std::vector<RoomInfo> rooms;
  RoomOptions options;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  uint8_t group = 0;
  float time = 0;
  std::string address;  // Redirect: the server that holds the room, "host:port"
};

// Appends the encoded message to out. Returns false (out unchanged) when
// the message breaks a limit.
bool encode(const Message& message, std::vector<uint8_t>& out);
std::vector<uint8_t> encode(const Message& message);

struct Decoded {
  std::optional<Message> message;
  std::string error;  // why it was refused
  bool wrongVersion = false;
};
Decoded decode(std::span<const uint8_t> bytes);

}  // namespace platform::wire
