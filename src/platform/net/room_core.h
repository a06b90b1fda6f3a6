#pragma once
// The room server's logic, with no I/O: peers, the lobby, rooms, players,
// properties, buffered calls, networked objects and the master client. A
// transport feeds it (connected / received / disconnected) and carries out
// what it asks (send, drop). The loopback transport and kxserver run the
// same core.
//
// It is authoritative: it stamps the true sender on every call and
// property change, refuses writes to another player's properties, keeps
// nicknames unique within a room (" (2)", " (3)", ...), enforces capacity
// and closed rooms, lets only the master client close the room, load a
// level, write the room properties published to the lobby or act for
// scene objects, checks every message against the wire
// format, drops a malformed or refused message with a log line and drops
// a peer after repeated offences or a flood beyond its rate.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/protocol.h"
#include "platform/net/room_directory.h"

namespace platform {

using PeerId = uint32_t;

struct ServerConfig {
  int maxPlayersCap = 16;         // a room asking for more (or 0) gets this many places
  size_t maxRooms = 100000;
  double messagesPerSecond = 120;  // sustained rate per peer; 0 = no limit
  double burstMessages = 240;      // what a peer may send at once
  int floodDropsBeforeDisconnect = 240;
  int offencesBeforeDisconnect = 5;  // malformed or refused messages
  size_t maxCachedPerRoom = 20000;   // buffered calls and objects kept for later joiners
  // In a shared lobby, a new room is made on the server with the fewest
  // players when it has at least this many fewer than this one.
  int spreadMargin = 16;
};

class RoomServerCore {
 public:
  using SendFn = std::function<void(PeerId, std::span<const uint8_t>, bool reliable)>;
  using DropFn = std::function<void(PeerId)>;
  using LogFn = std::function<void(LogLevel, const std::string&)>;

  RoomServerCore(ServerConfig config, SendFn send, DropFn drop, LogFn log);

  void connected(PeerId peer, const std::string& address = {});
  // `now` is the server's clock in seconds (for the rate limit). A remote
  // call is passed on as it came, reliably or not (a call repeated to cross
  // a lossy link quickly is not held up behind resends).
  void received(PeerId peer, std::span<const uint8_t> bytes, double now, bool reliable = true);
  // The peer has gone (orderly or timed out): it leaves its room.
  void disconnected(PeerId peer);
  // Sends the lobby listing changes gathered since the last flush.
  void flush();

  // The lobby shared with other servers (the default knows none). The
  // listing shows their rooms too; a join to one of them reserves a seat
  // there and sends the player on (Redirect, then ClaimSeat).
  void setDirectory(std::unique_ptr<RoomDirectory> directory);
  // Once a service pass: the directory's notes and listing changes, and
  // reservations that ran out.
  void pump(double now);
  // Answers from the directory are awaited (a seat, a nickname): worth a quicker pass.
  bool awaitingDirectory() const { return !asked_.empty() || nickClaims_ > 0; }
  static constexpr double kSeatSeconds = 10;   // a reserved seat waits this long for its player
  static constexpr double kAskSeconds = 3;     // for the holding server's answer

  // For tests and the server's status line.
  size_t peerCount() const { return peers_.size(); }
  size_t roomCount() const { return rooms_.size(); }
  struct Member {
    PeerId peer = 0;
    int32_t actor = 0;
    std::string nick;
    NetProperties props;
  };
  struct Room {
    std::string name;
    bool open = true;
    bool visible = true;
    bool cleanup = true;
    int maxPlayers = 0;
    NetProperties props;
    std::vector<std::string> lobbyKeys;
    std::vector<Member> members;
    int32_t master = 0;
    int32_t nextActor = 1;
    std::string level;
    // Kept for later joiners, in order: instantiations and buffered calls.
    struct Cached {
      int32_t actor;
      int32_t viewId;  // the call's view, or the first view of an object
      bool instantiate;
      std::vector<int32_t> views;  // an object's views
      std::vector<uint8_t> bytes;
    };
    std::vector<Cached> cache;
    bool cacheFullLogged = false;
    std::unordered_map<int32_t, int32_t> viewOwners;  // networked objects' views
    Member* member(int32_t actor);
  };
  const Room* room(const std::string& name) const;

 private:
  struct Peer {
    PeerId id = 0;
    std::string address;
    std::string nick;
    bool greeted = false;
    bool inLobby = false;
    std::string room;
    int32_t actor = 0;
    double tokens = 0;
    double lastRefill = -1;
    int floodDrops = 0;
    int offences = 0;
    bool dropped = false;
    // A shared lobby: the nickname this peer holds there, and the one it
    // waits for; its messages wait with it, in order.
    std::string heldNick, claiming;
    std::vector<std::pair<std::vector<uint8_t>, bool>> parked;
  };

  // Decodes, checks and handles one message (or parks it behind a nickname claim).
  void process(Peer& peer, std::span<const uint8_t> bytes, bool reliable);
  // After a message: a peer marked dropped leaves and is let go.
  void settle(PeerId id);
  void handle(Peer& peer, wire::Message& m, std::span<const uint8_t> bytes, bool reliable);
  bool shared() const { return !directory_->self().empty(); }
  // A message asking for a nickname not yet this peer's waits for the lobby to grant it.
  bool waitsForNick(Peer& peer, const wire::Message& m, std::span<const uint8_t> bytes, bool reliable);
  void takeNick(Peer& peer, const std::string& nick);
  void letGoNick(Peer& peer);
  void refuseNick(Peer& peer, wire::MsgKind request, const std::string& nick);
  void onNickAnswer(const NickAnswer& answer);
  // The server a seat kept here for that nickname was asked for from ("" for none).
  std::string seatFrom(const std::string& nick) const;
  void onSeatRequest(const DirectoryNote& note);
  bool admit(Peer& peer, double now);
  void offence(Peer& peer, const std::string& why);
  void refuse(Peer& peer, wire::MsgKind request, NetError code, const std::string& why, bool offensive);
  void sendTo(const Peer& peer, const wire::Message& m, bool reliable = true);
  void sendBytes(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable = true);
  void toRoom(Room& room, const std::vector<uint8_t>& bytes, int32_t except = 0, bool reliable = true);
  void join(Peer& peer, Room& room, const std::string& nick, const NetProperties& props);
  void leave(Peer& peer, bool tellPeer);
  std::string uniqueNick(const Room& room, std::string nick, int32_t except) const;
  RoomInfo listing(const Room& room) const;
  void sendFullList(Peer& peer);
  std::string who(const Peer& peer) const;
  Peer* find(PeerId id);
  // Seats held for players sent on from other servers count as taken.
  int seatsTaken(const Room& room) const;
  bool hasPlace(const Room& room) const { return seatsTaken(room) < room.maxPlayers; }
  // Sends {verb, request number, fields...} to another server; the answer comes back as a note.
  void askElsewhere(Peer& peer, wire::MsgKind request, const std::string& server, const std::string& room,
                    std::vector<std::string> note);
  // The room a CreateRoom asks for; null with the refusal when it cannot be made.
  Room* makeRoom(const wire::Message& m, const std::string& by, NetError& code, std::string& why);
  void onNote(const DirectoryNote& note);

  ServerConfig config_;
  SendFn send_;
  DropFn drop_;
  LogFn log_;
  std::unordered_map<PeerId, Peer> peers_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::vector<std::string> roomOrder_;  // creation order, for join at random
  std::set<std::string> dirty_;
  std::map<std::string, RoomInfo> removed_;
  int generatedNames_ = 0;

  std::unique_ptr<RoomDirectory> directory_;
  double now_ = 0;
  struct Seat {
    std::string room, nick;
    std::string from;  // the server that asked for it
    double expires = 0;
    bool created = false;  // the room was made for this player
  };
  std::map<std::string, Seat> seats_;  // by token
  struct Asked {
    PeerId peer = 0;
    wire::MsgKind request = wire::MsgKind::JoinRoom;
    std::string room;
    double expires = 0;
  };
  std::map<int, Asked> asked_;  // seat requests sent to other servers, by number
  int nextAsk_ = 1;
  std::map<std::string, PeerId> nicks_;  // a shared lobby's nicknames held by this server's peers
  int nickClaims_ = 0;  // players' nickname claims not answered yet
  static constexpr size_t kMaxParked = 64;
};

}  // namespace platform
