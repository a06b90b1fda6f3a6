/*
 * Keeps the rooms, peers, seats and nicknames of one server and decides what every message does to
 * them; bytes leave through callbacks and the time comes in from the caller. A packet passes from
 * received through the rate limit to process, which decodes and vets it, and on to handle, which
 * changes the room and tells its members. A peer that must go is only flagged while references to
 * it are in use, and settle removes it afterwards. Room changes gather in dirty_ and removed_
 * until flush reports them to the lobby and the directory. pump drops what has run out of time and
 * takes in the directory's answers, notes and listings.
 */
#include "platform/net/room_core.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace platform {

using wire::Message;
using wire::MsgKind;

namespace {
std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

// Notes between servers carry a whole packet inside a string. The reason for a refusal is dropped
// here; the caller gets an empty optional.
std::optional<Message> decodeNote(const std::string& bytes) {
  auto d = wire::decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return d.message;
}

// The player a seat request is for: a reserve names it, a passed-on CreateRoom carries it.
std::string seatNick(const platform::DirectoryNote& note) {
  // Indexes the fields unchecked, so it may run only after onNote has matched their number: a
  // reserve has its nickname in field 3, a create its packet in field 2.
  if (note.fields[0] == "reserve") return note.fields[3];
  auto m = decodeNote(note.fields[2]);
  return m ? m->text : std::string();
}

// 128 random bits: a seat token nobody can guess.
std::string newToken() {
  std::random_device random;
  std::string token;
  // Eight hex digits and the closing zero. The padding in %08x keeps small numbers at full width,
  // so the token has 4 * 8 = 32 characters and fits the 64-byte name limit of Redirect and
  // ClaimSeat.
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(random()));
    token += hex;
  }
  return token;
}
}  // namespace

// The result points into members, so it must not be kept across a join or a leave.
RoomServerCore::Member* RoomServerCore::Room::member(int32_t actor) {
  for (auto& m : members)
    if (m.actor == actor) return &m;
  return nullptr;
}

RoomServerCore::RoomServerCore(ServerConfig config, SendFn send, DropFn drop, LogFn log)
    : config_(config), send_(std::move(send)), drop_(std::move(drop)), log_(std::move(log)),
      directory_(std::make_unique<LocalDirectory>()) {}

// A null directory falls back to a local one, so directory_ can be used everywhere without a null
// check.
void RoomServerCore::setDirectory(std::unique_ptr<RoomDirectory> directory) {
  directory_ = directory ? std::move(directory) : std::make_unique<LocalDirectory>();
}

// Kept seats count like players: 3 members and 2 seats make 5. A room with no members but a kept
// seat is therefore not yet empty, which pump uses to decide when it may go.
int RoomServerCore::seatsTaken(const Room& room) const {
  int held = 0;
  for (const auto& [token, seat] : seats_) held += seat.room == room.name ? 1 : 0;
  return static_cast<int>(room.members.size()) + held;
}

const RoomServerCore::Room* RoomServerCore::room(const std::string& name) const {
  auto it = rooms_.find(name);
  return it == rooms_.end() ? nullptr : it->second.get();
}

// Null once the peer is gone. Work that outlasts a message keeps the id and looks the peer up
// again, as pump and onNickAnswer do.
RoomServerCore::Peer* RoomServerCore::find(PeerId id) {
  auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : &it->second;
}

std::string RoomServerCore::who(const Peer& peer) const {
  std::string s = "peer " + std::to_string(peer.id);
  if (!peer.nick.empty()) s += " " + inQuotes(peer.nick);
  return s;
}

void RoomServerCore::connected(PeerId id, const std::string& address) {
  Peer& p = peers_[id];
  // Resets whatever the id held before, so offences, flood counts and nicknames do not pass to a
  // new connection. A full bucket lets it send its first burst at once.
  p = Peer{};
  p.id = id;
  p.address = address;
  p.tokens = config_.burstMessages;
  log_(LogLevel::Info, "peer " + std::to_string(id) + " connected" + (address.empty() ? "" : " from " + address));
}

void RoomServerCore::disconnected(PeerId id) {
  Peer* p = find(id);
  if (!p) return;
  log_(LogLevel::Info, who(*p) + " disconnected");
  // leave needs the peer's room and actor number, and letGoNick its nicknames, so both run before
  // the entry is erased. drop_ is not called, as the connection has already ended.
  if (!p->room.empty()) leave(*p, false);
  letGoNick(*p);
  peers_.erase(id);
}

// A token bucket: a message costs one token, and time refills it up to burstMessages. At 20
// messages per second an empty bucket has 10 tokens again after half a second. A rate of zero or
// less switches the limit off.
bool RoomServerCore::admit(Peer& peer, double now) {
  if (config_.messagesPerSecond <= 0) return true;
  if (peer.lastRefill < 0) peer.lastRefill = now;
  peer.tokens = std::min(config_.burstMessages, peer.tokens + (now - peer.lastRefill) * config_.messagesPerSecond);
  peer.lastRefill = now;
  if (peer.tokens >= 1) {
    peer.tokens -= 1;
    return true;
  }
  // Just the first drop is logged, so a flood does not fill the log too. The count does not fall
  // when tokens return; drops add up over the whole connection.
  if (peer.floodDrops++ == 0) log_(LogLevel::Warning, who(peer) + " is over its rate limit; dropping its messages");
  if (peer.floodDrops >= config_.floodDropsBeforeDisconnect) {
    log_(LogLevel::Warning, who(peer) + " disconnected for flooding");
    peer.dropped = true;
  }
  return false;
}

// Counts towards disconnection without telling the sender; refuse is the one that answers. With a
// limit of 5 the fifth bad message sets dropped, and settle does the rest.
void RoomServerCore::offence(Peer& peer, const std::string& why) {
  log_(LogLevel::Warning, who(peer) + ": dropped a message: " + why);
  if (++peer.offences >= config_.offencesBeforeDisconnect) {
    log_(LogLevel::Warning, who(peer) + " disconnected after " + std::to_string(peer.offences) + " bad messages");
    peer.dropped = true;
  }
}

// Sends the request's kind back in target so the client can tell which request failed. The Error
// still goes out when this very offence flags the peer, because the connection is dropped later,
// in settle.
void RoomServerCore::refuse(Peer& peer, MsgKind request, NetError code, const std::string& why, bool offensive) {
  if (offensive) offence(peer, why);
  else log_(LogLevel::Info, who(peer) + ": " + why);
  Message e;
  e.kind = MsgKind::Error;
  e.target = static_cast<uint8_t>(request);
  e.code = static_cast<int32_t>(code);
  // A longer text would make encode fail, and the peer would get no answer.
  e.text = why.substr(0, wire::kMaxTextBytes);
  sendTo(peer, e);
}

void RoomServerCore::received(PeerId id, std::span<const uint8_t> bytes, double now, bool reliable) {
  Peer* p = find(id);
  if (!p || p->dropped) return;
  if (admit(*p, now)) process(*p, bytes, reliable);
  // Runs whether or not the message was admitted, since the rate limit can flag the peer as well
  // as process.
  settle(id);
}

void RoomServerCore::process(Peer& peer, std::span<const uint8_t> bytes, bool reliable) {
  // Until the nickname is decided, later messages wait undecoded and in order, so a JoinRoom sent
  // right after Hello is not handled before the login.
  if (!peer.claiming.empty()) {
    if (peer.parked.size() >= kMaxParked) return offence(peer, "too many messages while its nickname is checked");
    // The span belongs to the caller and ends with this call, so the bytes are copied.
    peer.parked.emplace_back(std::vector<uint8_t>(bytes.begin(), bytes.end()), reliable);
    return;
  }
  wire::Decoded d = wire::decode(bytes);
  if (d.wrongVersion) {
    // The client is told why before it is dropped. The refusal names Hello because the kind byte
    // of another version is not read.
    refuse(peer, MsgKind::Hello, NetError::BadRequest, "refused: " + d.error, false);
    log_(LogLevel::Warning, who(peer) + " disconnected: wrong protocol version");
    peer.dropped = true;
  } else if (!d.message) {
    offence(peer, d.error);
  } else if (!wire::isClientKind(d.message->kind)) {
    offence(peer, std::string("a server message (") + wire::toString(d.message->kind) + ") from a client");
  } else if (!peer.greeted && d.message->kind != MsgKind::Hello) {
    offence(peer, std::string(wire::toString(d.message->kind)) + " before Hello");
  } else if (!waitsForNick(peer, *d.message, bytes, reliable)) {
    // Reached when the message needs no nickname claim. One that starts a claim is parked and
    // comes through process again after the answer; by then takeNick has made the name the held
    // one, so it passes.
    handle(peer, *d.message, bytes, reliable);
  }
}

// Does nothing unless the peer was flagged, so it can follow any message. drop_ comes last: if it
// leads back into disconnected, the peer is already gone and that call returns at once.
void RoomServerCore::settle(PeerId id) {
  Peer* p = find(id);
  if (!p || !p->dropped) return;
  if (!p->room.empty()) leave(*p, false);
  letGoNick(*p);
  peers_.erase(id);
  drop_(id);
}

void RoomServerCore::sendBytes(PeerId peer, const std::vector<uint8_t>& bytes, bool reliable) {
  // An empty packet stands for a message that encode refused, and it is not sent.
  if (!bytes.empty()) send_(peer, bytes, reliable);
}

void RoomServerCore::sendTo(const Peer& peer, const Message& m, bool reliable) {
  sendBytes(peer.id, wire::encode(m), reliable);
}

// Passing 0 for except leaves nobody out, so no member may have actor number 0.
void RoomServerCore::toRoom(Room& room, const std::vector<uint8_t>& bytes, int32_t except, bool reliable) {
  for (const auto& m : room.members)
    if (m.actor != except) sendBytes(m.peer, bytes, reliable);
}

// Yields a nickname no other member uses; except lets a member keep its own. With "Ann" taken, the
// next gets "Ann (2)", then "Ann (3)".
std::string RoomServerCore::uniqueNick(const Room& room, std::string nick, int32_t except) const {
  if (nick.empty()) nick = "Player";
  auto taken = [&](const std::string& n) {
    return std::any_of(room.members.begin(), room.members.end(),
                       [&](const Member& m) { return m.actor != except && m.nick == n; });
  };
  if (!taken(nick)) return nick;
  for (int i = 2;; ++i) {
    std::string suffix = " (" + std::to_string(i) + ")";
    // The name is shortened to make room for the suffix: a 64-byte name gets " (2)" after its
    // first 60 bytes. Without this the result could pass the wire limit and PlayerJoined would not
    // encode.
    std::string base = nick.substr(0, wire::kMaxNameBytes - suffix.size());
    if (!taken(base + suffix)) return base + suffix;
  }
}

RoomInfo RoomServerCore::listing(const Room& room) const {
  RoomInfo info;
  info.name = room.name;
  info.isOpen = room.open;
  info.isVisible = room.visible;
  // Counts members but not kept seats, so a listing may show a place that seatsTaken counts as
  // gone.
  info.playerCount = static_cast<int>(room.members.size());
  info.maxPlayers = room.maxPlayers;
  // Only properties named in lobbyKeys leave the room; a name with no value set is skipped.
  for (const auto& key : room.lobbyKeys) {
    auto it = room.props.find(key);
    if (it != room.props.end()) info.customProperties[key] = it->second;
  }
  return info;
}

void RoomServerCore::sendFullList(Peer& peer) {
  Message list;
  list.kind = MsgKind::RoomList;
  for (const auto& name : roomOrder_) {
    // at() throws on a missing name, so roomOrder_ and rooms_ have to be changed together wherever
    // a room comes or goes.
    const Room& r = *rooms_.at(name);
    if (!r.visible || !r.open) continue;
    list.rooms.push_back(listing(r));
    if (list.rooms.size() == wire::kMaxListCount) {
      sendTo(peer, list);
      list.rooms.clear();
    }
  }
  for (const auto& listed : directory_->rooms()) {
    // A room held here is skipped, as its own state is newer than the directory's copy or hidden
    // on purpose.
    if (!listed.info.isVisible || !listed.info.isOpen || rooms_.count(listed.info.name)) continue;
    list.rooms.push_back(listed.info);
    if (list.rooms.size() == wire::kMaxListCount) {
      sendTo(peer, list);
      list.rooms.clear();
    }
  }
  // Sent even when empty, so a client in an empty lobby still gets a list. 130 rooms go out as 64,
  // 64 and 2; exactly 64 rooms are followed by an empty packet.
  sendTo(peer, list);
}

void RoomServerCore::flush() {
  std::vector<RoomInfo> changed;
  for (const auto& name : dirty_) {
    // A live room wins over a removed one, so a name closed and taken again between two flushes is
    // reported as existing. Hidden rooms go to the directory with their flag as it is; a receiving
    // server turns it into a removal in pump.
    if (auto it = rooms_.find(name); it != rooms_.end()) changed.push_back(listing(*it->second));
    else if (auto gone = removed_.find(name); gone != removed_.end()) changed.push_back(gone->second);
  }
  // Runs with an empty list too, because it also carries the number of peers here.
  directory_->publish(changed, static_cast<int>(peers_.size()));
  if (dirty_.empty()) return;
  std::vector<std::vector<uint8_t>> packets;
  Message list;
  list.kind = MsgKind::RoomList;
  // Packets are encoded once and shared by everyone in the lobby.
  auto add = [&](RoomInfo info) {
    list.rooms.push_back(std::move(info));
    if (list.rooms.size() == wire::kMaxListCount) {
      packets.push_back(wire::encode(list));
      list.rooms.clear();
    }
  };
  for (const auto& name : dirty_) {
    auto it = rooms_.find(name);
    if (it != rooms_.end()) {
      // A hidden room is listed only as gone.
      RoomInfo info = listing(*it->second);
      if (!info.isVisible) info.removedFromList = true;
      add(std::move(info));
    } else if (auto gone = removed_.find(name); gone != removed_.end()) {
      add(gone->second);
    }
  }
  if (!list.rooms.empty()) packets.push_back(wire::encode(list));
  dirty_.clear();
  removed_.clear();
  for (auto& [id, peer] : peers_)
    if (peer.inLobby)
      for (const auto& packet : packets) sendBytes(id, packet);
}

// The caller has checked that the peer is in no room and that this one has a place. The newcomer
// gets the room, then the cached objects and calls, and after that the others hear of it.
void RoomServerCore::join(Peer& peer, Room& room, const std::string& nick, const NetProperties& props) {
  peer.inLobby = false;
  peer.room = room.name;
  // Numbers rise and are not given out twice in a room, so a later player cannot inherit the view
  // ids or cached calls of one who left. Actor 3 owns views 1003000 to 1003999.
  peer.actor = room.nextActor++;
  peer.nick = nick.empty() ? peer.nick : nick;
  Member me;
  me.peer = peer.id;
  me.actor = peer.actor;
  me.nick = uniqueNick(room, peer.nick, 0);
  peer.nick = me.nick;
  // An empty value means the property is not set, so it is not stored; SetPlayerProps uses the
  // same rule to delete.
  for (const auto& [k, v] : props)
    if (!std::holds_alternative<std::monostate>(v)) me.props[k] = v;
  room.members.push_back(me);
  // 0 means nobody leads yet, so the first to join becomes master. This has to be settled before
  // JoinedRoom, which names the master.
  if (room.master == 0) room.master = me.actor;
  dirty_.insert(room.name);

  Message joined;
  joined.kind = MsgKind::JoinedRoom;
  joined.name = room.name;
  joined.actor = me.actor;
  joined.code = room.master;
  joined.open = room.open;
  joined.visible = room.visible;
  joined.options.maxPlayers = room.maxPlayers;
  joined.props = room.props;
  for (const auto& m : room.members) joined.players.push_back(NetPlayer{m.actor, m.nick, m.props, m.actor == room.master, false});
  joined.text = room.level;
  std::vector<uint8_t> bytes;
  // A failed encode leaves bytes empty, so the same vector serves the second try.
  if (!wire::encode(joined, bytes)) {
    // Too big to describe (properties near their limits): send it without properties.
    joined.props.clear();
    for (auto& p : joined.players) p.customProperties.clear();
    wire::encode(joined, bytes);
  }
  sendBytes(peer.id, bytes);
  // Replayed in the order they were made, so an object arrives before the buffered calls made on
  // it. The newcomer has to know the room first, hence after JoinedRoom.
  for (const auto& c : room.cache) sendBytes(peer.id, c.bytes);

  Message entered;
  entered.kind = MsgKind::PlayerJoined;
  entered.players.push_back(NetPlayer{me.actor, me.nick, me.props, false, false});
  toRoom(room, wire::encode(entered), me.actor);
  log_(LogLevel::Info, who(peer) + " joined room " + inQuotes(room.name) + " as actor " + std::to_string(me.actor) + " (" +
                           std::to_string(room.members.size()) + "/" + std::to_string(room.maxPlayers) + ")");
}

void RoomServerCore::leave(Peer& peer, bool tellPeer) {
  // Looked up before peer.room is cleared below; the actor number is copied for the same reason.
  // With the peer's fields already empty, nothing later can take it for a member.
  auto it = rooms_.find(peer.room);
  int32_t actor = peer.actor;
  peer.room.clear();
  peer.actor = 0;
  if (tellPeer) {
    Message left;
    left.kind = MsgKind::LeftRoom;
    sendTo(peer, left);
  }
  if (it == rooms_.end()) return;
  Room& room = *it->second;
  room.members.erase(std::remove_if(room.members.begin(), room.members.end(), [&](const Member& m) { return m.actor == actor; }),
                     room.members.end());
  log_(LogLevel::Info, who(peer) + " left room " + inQuotes(room.name));
  dirty_.insert(room.name);
  if (room.members.empty()) {
    // The listing is taken while the room still exists; flush sends it once the room is gone.
    RoomInfo gone = listing(room);
    gone.removedFromList = true;
    removed_[room.name] = gone;
    log_(LogLevel::Info, "room " + inQuotes(room.name) + " closed: no players left");
    roomOrder_.erase(std::remove(roomOrder_.begin(), roomOrder_.end(), room.name), roomOrder_.end());
    // Destroys the room that the reference above stands for, so nothing may touch it after this
    // line.
    rooms_.erase(it);
    return;
  }
  Message left;
  left.kind = MsgKind::PlayerLeft;
  left.actor = actor;
  toRoom(room, wire::encode(left));
  if (room.cleanup) {
    // Collected before the cache entries go, because the Destroy messages below need their view
    // ids. Room objects have owner 0 and so outlive whoever made them.
    std::vector<int32_t> objects;
    for (const auto& c : room.cache)
      if (c.actor == actor && c.instantiate) objects.push_back(c.viewId);
    room.cache.erase(std::remove_if(room.cache.begin(), room.cache.end(), [&](const Room::Cached& c) { return c.actor == actor; }),
                     room.cache.end());
    for (auto v = room.viewOwners.begin(); v != room.viewOwners.end();)
      v = v->second == actor ? room.viewOwners.erase(v) : std::next(v);
    for (int32_t view : objects) {
      Message d;
      d.kind = MsgKind::Destroy;
      d.viewId = view;
      d.actor = actor;
      toRoom(room, wire::encode(d));
    }
  }
  if (room.master == actor) {
    // The lowest number left becomes master, which is the member who joined first: of 5, 2 and 7
    // it is 2. Members is not empty here, as an empty room has returned above.
    room.master = room.members.front().actor;
    for (const auto& m : room.members) room.master = std::min(room.master, m.actor);
    Message switched;
    switched.kind = MsgKind::MasterChanged;
    switched.actor = room.master;
    toRoom(room, wire::encode(switched));
    log_(LogLevel::Info, "room " + inQuotes(room.name) + ": master client is now actor " + std::to_string(room.master));
  }
}

// raw must be the packet m was decoded from, since an Rpc is relayed from those bytes and not
// encoded again.
void RoomServerCore::handle(Peer& peer, Message& m, std::span<const uint8_t> raw, bool reliable) {
  Room* room = nullptr;
  Member* me = nullptr;
  if (!peer.room.empty()) {
    // A peer that names a room is one of its members: join sets both sides and leave clears both.
    // The lookups here and the uses of me below depend on that.
    room = rooms_.at(peer.room).get();
    me = room->member(peer.actor);
  }
  auto needRoom = [&]() {
    if (room) return true;
    refuse(peer, m.kind, NetError::NotAllowed, std::string(wire::toString(m.kind)) + " outside a room", true);
    return false;
  };
  // Reads the room without a check, so needRoom has to come first wherever membership is not yet
  // known.
  auto needMaster = [&](const char* what) {
    if (room->master == peer.actor) return true;
    refuse(peer, m.kind, NetError::NotAllowed, std::string("refused: ") + what + " from actor " + std::to_string(peer.actor) +
                                                  ", who is not the master client",
           true);
    return false;
  };

  switch (m.kind) {
    case MsgKind::Hello: {
      if (peer.greeted) return offence(peer, "a second Hello");
      peer.greeted = true;
      peer.nick = m.text;
      Message w;
      w.kind = MsgKind::Welcome;
      sendTo(peer, w);
      return;
    }
    case MsgKind::JoinLobby: {
      if (room) return refuse(peer, m.kind, NetError::NotAllowed, "JoinLobby while in a room", false);
      peer.inLobby = true;
      Message j;
      j.kind = MsgKind::LobbyJoined;
      sendTo(peer, j);
      // The full list follows the confirmation; from then on inLobby brings the changes that flush
      // and pump send.
      sendFullList(peer);
      return;
    }
    case MsgKind::LeaveLobby: {
      peer.inLobby = false;
      Message l;
      l.kind = MsgKind::LobbyLeft;
      sendTo(peer, l);
      return;
    }
    case MsgKind::CreateRoom: {
      if (room) return refuse(peer, m.kind, NetError::NotAllowed, "CreateRoom while in a room", false);
      // Passes the room on when another server is emptier by at least the margin. With a margin of
      // 10 and 25 peers here, a server with 15 gets it (15 + 10 <= 25), and one with 16 does not.
      if (auto lighter = directory_->connected() ? directory_->lightest() : std::nullopt;
          lighter && lighter->players + config_.spreadMargin <= static_cast<int>(peers_.size())) {
        if (!m.text.empty()) peer.nick = m.text;
        // The other server reads the player's nickname from this packet, so an empty one is filled
        // in and the message is encoded anew instead of passing on the raw bytes.
        m.text = peer.nick;
        if (!m.name.empty() && directory_->find(m.name))
          return refuse(peer, m.kind, NetError::RoomExists, "a room named " + inQuotes(m.name) + " exists", false);
        std::vector<uint8_t> bytes = wire::encode(m);
        return askElsewhere(peer, m.kind, lighter->server, m.name, {"create", std::string(bytes.begin(), bytes.end())});
      }
      NetError code = NetError::None;
      std::string why;
      // When the room cannot be made, code and why come back filled in for the refusal.
      Room* made = makeRoom(m, who(peer), code, why);
      if (!made) return refuse(peer, m.kind, code, why, false);
      Room& r = *made;
      Message c;
      c.kind = MsgKind::CreatedRoom;
      sendTo(peer, c);
      join(peer, r, m.text, m.props);
      return;
    }
    case MsgKind::JoinRoom: {
      if (room) return refuse(peer, m.kind, NetError::NotAllowed, "JoinRoom while in a room", false);
      auto it = rooms_.find(m.name);
      if (it == rooms_.end()) {
        if (!m.text.empty()) peer.nick = m.text;
        // A server that has a name in a directory but has lost touch with it cannot tell whether
        // the room exists elsewhere, so it says so instead of claiming there is no such room.
        if (!directory_->self().empty() && !directory_->connected())
          return refuse(peer, m.kind, NetError::NotAllowed,
                        "the lobby directory is unreachable: rooms on other servers cannot be joined until it is back", false);
        if (auto where = directory_->find(m.name))
          return askElsewhere(peer, m.kind, where->server, m.name, {"reserve", m.name, peer.nick});
        return refuse(peer, m.kind, NetError::RoomNotFound, "no room named " + inQuotes(m.name), false);
      }
      Room& r = *it->second;
      if (!r.open) return refuse(peer, m.kind, NetError::RoomClosed, "room " + inQuotes(r.name) + " is closed", false);
      if (!hasPlace(r)) return refuse(peer, m.kind, NetError::RoomFull, "room " + inQuotes(r.name) + " is full", false);
      join(peer, r, m.text, m.props);
      return;
    }
    case MsgKind::ClaimSeat: {
      if (room) return refuse(peer, m.kind, NetError::NotAllowed, "ClaimSeat while in a room", false);
      auto seat = seats_.find(m.text);
      // The token is bound to the player's nickname and the room.
      if (seat == seats_.end() || seat->second.room != m.name || seat->second.nick != peer.nick)
        return refuse(peer, m.kind, NetError::NotAllowed,
                      "no seat is kept for " + inQuotes(peer.nick) + " in room " + inQuotes(m.name) + " (expired or unknown)", false);
      // Copied first, because erasing the seat ends the iterator. The seat goes before join adds
      // the member, or seatsTaken would count this player twice.
      const std::string nick = seat->second.nick;
      const bool created = seat->second.created;
      seats_.erase(seat);
      auto it = rooms_.find(m.name);
      if (it == rooms_.end()) return refuse(peer, m.kind, NetError::RoomNotFound, "no room named " + inQuotes(m.name), false);
      Room& r = *it->second;
      // A seat does not override the room's state, which may have changed since it was kept. The
      // token is used up even when one of these checks refuses the player.
      if (!r.open) return refuse(peer, m.kind, NetError::RoomClosed, "room " + inQuotes(r.name) + " is closed", false);
      if (!hasPlace(r)) return refuse(peer, m.kind, NetError::RoomFull, "room " + inQuotes(r.name) + " is full", false);
      log_(LogLevel::Info, who(peer) + " took the seat kept in room " + inQuotes(r.name));
      // The room was made on another server's request, so its creator hears CreatedRoom only now,
      // ahead of JoinedRoom as in a direct CreateRoom.
      if (created) {
        Message c;
        c.kind = MsgKind::CreatedRoom;
        sendTo(peer, c);
      }
      join(peer, r, nick, m.props);
      return;
    }
    case MsgKind::JoinRandom: {
      if (room) return refuse(peer, m.kind, NetError::NotAllowed, "JoinRandom while in a room", false);
      // Takes the first fit in order of creation, and looks at other servers only when no room
      // here will do.
      for (const auto& name : roomOrder_) {
        Room& r = *rooms_.at(name);
        if (r.open && r.visible && hasPlace(r)) return join(peer, r, m.text, m.props);
      }
      if (directory_->connected())
        for (const auto& listed : directory_->rooms())
          if (listed.info.isOpen && listed.info.isVisible && listed.info.playerCount < listed.info.maxPlayers) {
            if (!m.text.empty()) peer.nick = m.text;
            // The listing may be out of date, so this is just a request; the other server checks
            // the room again in onSeatRequest.
            return askElsewhere(peer, m.kind, listed.server, listed.info.name, {"reserve", listed.info.name, peer.nick});
          }
      return refuse(peer, m.kind, NetError::NoMatch, "no open room with a free place", false);
    }
    case MsgKind::LeaveRoom:
      if (!room) return refuse(peer, m.kind, NetError::NotAllowed, "LeaveRoom outside a room", false);
      leave(peer, true);
      return;
    case MsgKind::SetNickname: {
      // Outside a room there is nobody to clash with or to tell, so the name is stored without an
      // answer.
      if (!room) {
        peer.nick = m.text;
        return;
      }
      me->nick = uniqueNick(*room, m.text, me->actor);
      peer.nick = me->nick;
      Message n;
      n.kind = MsgKind::Nickname;
      n.actor = me->actor;
      n.text = me->nick;
      // Goes to the sender as well, who has to learn of a suffix that uniqueNick may have added.
      toRoom(*room, wire::encode(n));
      return;
    }
    case MsgKind::SetPlayerProps: {
      if (!needRoom()) return;
      if (m.actor != me->actor)
        return refuse(peer, m.kind, NetError::NotAllowed,
                      "refused: actor " + std::to_string(me->actor) + " wrote the properties of actor " + std::to_string(m.actor), true);
      // A merge, not a replacement: an empty value deletes its key, other values overwrite, and
      // keys not mentioned stay. Everyone gets the changes, the sender included.
      for (const auto& [k, v] : m.props) {
        if (std::holds_alternative<std::monostate>(v)) me->props.erase(k);
        else me->props[k] = v;
      }
      m.kind = MsgKind::PlayerProps;
      toRoom(*room, wire::encode(m));
      return;
    }
    case MsgKind::SetRoomProps: {
      if (!needRoom()) return;
      auto isListed = [&](const std::string& k) { return std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), k) != room->lobbyKeys.end(); };
      // Deleting a key that is not there counts as no change, and so does writing the value it
      // already has.
      auto changes = [&](const std::string& k, const NetValue& v) {
        auto now = room->props.find(k);
        return now == room->props.end() ? !std::holds_alternative<std::monostate>(v) : now->second != v;
      };
      const bool listed = std::any_of(m.props.begin(), m.props.end(), [&](const auto& kv) { return isListed(kv.first); });
      // What the lobby lists (the map) is the room's face: only the master
      // changes it (a member resending the room's set as it stands is fine).
      const bool rewrites = std::any_of(m.props.begin(), m.props.end(), [&](const auto& kv) { return isListed(kv.first) && changes(kv.first, kv.second); });
      if (rewrites && !needMaster("changing a room property published to the lobby")) return;
      for (const auto& [k, v] : m.props) {
        if (std::holds_alternative<std::monostate>(v)) room->props.erase(k);
        else room->props[k] = v;
      }
      if (listed) dirty_.insert(room->name);
      m.kind = MsgKind::RoomProps;
      // The sender's number is stamped in whatever the client wrote there.
      m.actor = me->actor;
      toRoom(*room, wire::encode(m));
      return;
    }
    case MsgKind::SetRoomFlags: {
      // needMaster runs only once needRoom has passed, which the short circuit guarantees.
      if (!needRoom() || !needMaster("changing the room's open or visible flag")) return;
      room->open = m.open;
      room->visible = m.visible;
      dirty_.insert(room->name);
      m.kind = MsgKind::RoomFlags;
      toRoom(*room, wire::encode(m));
      log_(LogLevel::Info, "room " + inQuotes(room->name) + (room->open ? " open" : " closed") + (room->visible ? ", visible" : ", hidden"));
      return;
    }
    case MsgKind::Rpc: {
      if (!needRoom()) return;
      if (m.actor != 0 && m.actor != me->actor)
        return refuse(peer, m.kind, NetError::NotAllowed,
                      "refused: actor " + std::to_string(me->actor) + " claimed to be actor " + std::to_string(m.actor), true);
      auto target = static_cast<RpcTarget>(m.target);
      // A call decodes only from its one canonical form, so the relay is the
      // same bytes with the sender stamped in (after the header and view id).
      std::vector<uint8_t> bytes(raw.begin(), raw.end());
      auto actor = static_cast<uint32_t>(me->actor);
      // Byte 7 is the first after the 3 header bytes and the 4 of the view id. Actor 258 is 0x102
      // and is stored as 02 01 00 00. A change in the layout of Rpc in protocol.cpp has to be made
      // here too.
      for (size_t i = 0; i < 4; ++i) bytes[7 + i] = static_cast<uint8_t>(actor >> (8 * i));
      if (target == RpcTarget::MasterClient) {
        if (Member* master = room->member(room->master)) sendBytes(master->peer, bytes, reliable);
      } else {
        bool others = target == RpcTarget::Others || target == RpcTarget::OthersBuffered;
        toRoom(*room, bytes, others ? me->actor : 0, reliable);
      }
      // The cache takes over the bytes by move, so this has to stay behind the sending above.
      if (isBuffered(target)) {
        // A room that keeps buffering forever would grow without bound: past the
        // limit, calls still go out but are not kept.
        if (room->cache.size() < config_.maxCachedPerRoom)
          room->cache.push_back(Room::Cached{me->actor, m.viewId, false, {}, std::move(bytes)});
        else if (room->cache.size() == config_.maxCachedPerRoom && !room->cacheFullLogged) {
          room->cacheFullLogged = true;
          log_(LogLevel::Warning, "room " + inQuotes(room->name) + " keeps no more buffered calls (" +
                                      std::to_string(config_.maxCachedPerRoom) + " kept)");
        }
      }
      return;
    }
    case MsgKind::Instantiate: {
      if (!needRoom()) return;
      if (m.ids.empty()) return offence(peer, "an object with no views");
      if (room->cache.size() >= config_.maxCachedPerRoom)
        return refuse(peer, m.kind, NetError::NotAllowed, "room " + inQuotes(room->name) + " holds too many objects", false);
      // Owner 0: a room object, the master's to make; it stays when its maker leaves.
      int32_t owner = m.actor == 0 ? 0 : me->actor;
      if (owner == 0 && !needMaster("creating a room object")) return;
      // All ids are checked before any is recorded, so a refusal leaves viewOwners as it was.
      // Actor 2 may use ids from 1002000 up to and including 1002999; owner 0 has those from
      // 1000000 to 1000999.
      for (int32_t id : m.ids)
        if (!wire::inViewRange(owner, id) || room->viewOwners.count(id))
          return refuse(peer, m.kind, NetError::NotAllowed,
                        "refused: actor " + std::to_string(me->actor) + " created an object with view id " + std::to_string(id) +
                            ", which is not free for it",
                        true);
      m.actor = owner;
      for (int32_t id : m.ids) room->viewOwners[id] = owner;
      std::vector<uint8_t> bytes = wire::encode(m);
      toRoom(*room, bytes, me->actor);
      // Kept for players who join later. The first id stands for the object when it is destroyed,
      // and the full list lets any of its views find it.
      room->cache.push_back(Room::Cached{owner, m.ids.front(), true, m.ids, std::move(bytes)});
      return;
    }
    case MsgKind::Destroy: {
      if (!needRoom()) return;
      auto owner = room->viewOwners.find(m.viewId);
      if (owner == room->viewOwners.end()) return refuse(peer, m.kind, NetError::NotAllowed, "Destroy of an unknown object", true);
      // The owner may destroy its object, and the master any object in the room.
      if (owner->second != me->actor && room->master != me->actor)
        return refuse(peer, m.kind, NetError::NotAllowed,
                      "refused: actor " + std::to_string(me->actor) + " destroyed an object of actor " + std::to_string(owner->second), true);
      auto object = std::find_if(room->cache.begin(), room->cache.end(), [&](const Room::Cached& c) {
        return c.instantiate && std::find(c.views.begin(), c.views.end(), m.viewId) != c.views.end();
      });
      // Copied, because the erase below removes the entry the list comes from. A view without a
      // cached creation is handled as an object by itself.
      std::vector<int32_t> views = object != room->cache.end() ? object->views : std::vector<int32_t>{m.viewId};
      // Removes the creation and the buffered calls on any of the object's views; otherwise a
      // later joiner would be sent calls for something that no longer exists.
      room->cache.erase(std::remove_if(room->cache.begin(), room->cache.end(),
                                       [&](const Room::Cached& c) {
                                         return std::find(views.begin(), views.end(), c.viewId) != views.end();
                                       }),
                        room->cache.end());
      for (int32_t v : views) room->viewOwners.erase(v);
      // Whichever view the client named, the others are told the first one, as when leave clears
      // up.
      m.viewId = views.front();
      m.actor = me->actor;
      toRoom(*room, wire::encode(m), me->actor);
      return;
    }
    case MsgKind::LoadLevel: {
      if (!needRoom() || !needMaster("loading a level")) return;
      // Kept so that JoinedRoom can tell later players which level to load.
      room->level = m.name;
      toRoom(*room, wire::encode(m), me->actor);
      log_(LogLevel::Info, "room " + inQuotes(room->name) + " loads level " + inQuotes(m.name));
      return;
    }
    case MsgKind::ViewState: {
      if (!room) return;  // a late state after leaving: harmless
      auto owner = room->viewOwners.find(m.viewId);
      // States travel unreliably and may pass the creation of their object
      // on a lossy link: one for an object of the sender's own still on its way is no offence.
      if (owner == room->viewOwners.end() && wire::inViewRange(me->actor, m.viewId)) return;
      // Scene views and room objects are the master's to stream.
      int32_t streamer = owner != room->viewOwners.end() && owner->second != 0 ? owner->second : room->master;
      bool mine = streamer == me->actor;
      if (!mine)
        return offence(peer, "actor " + std::to_string(me->actor) + " streamed view " + std::to_string(m.viewId) + ", which it does not own");
      m.actor = me->actor;
      // Sent unreliably and not cached: a lost state is made good by the next one, not by sending
      // it again.
      toRoom(*room, wire::encode(m), me->actor, false);
      return;
    }
    // process lets only client kinds through and each has a case above, so this catches a client
    // kind added without one.
    default:
      return offence(peer, "unexpected kind");
  }
}

}  // namespace platform

namespace platform {

// A seat request travels to the server holding the room; its answer (a seat
// or a refusal) comes back as a note, and the player is sent on or told no.
void RoomServerCore::askElsewhere(Peer& peer, MsgKind request, const std::string& server, const std::string& room,
                                  std::vector<std::string> note) {
  const int number = nextAsk_++;
  // Stores the peer's id, not a reference, since the peer may leave before the answer. pump
  // refuses the request when the time is up.
  asked_[number] = Asked{peer.id, request, room, now_ + kAskSeconds};
  // The number goes in as the second field, so {"reserve", room, nick} becomes {"reserve", number,
  // room, nick}. That makes the four fields onNote expects, and the answer brings the number back.
  note.insert(note.begin() + 1, std::to_string(number));
  directory_->send(server, std::move(note));
  log_(LogLevel::Info, who(peer) + " asks " + server + (request == MsgKind::CreateRoom ? " to make room " : " for a seat in room ") +
                           inQuotes(room));
}

// Returns null with code and why set, or a room that is listed but has no members. The caller has
// to add a player or keep a seat at once, because a room is closed by its last member leaving or
// its last seat running out.
RoomServerCore::Room* RoomServerCore::makeRoom(const Message& m, const std::string& by, NetError& code, std::string& why) {
  std::string name = m.name;
  if (name.empty())
    do name = "Room " + std::to_string(++generatedNames_);
    while (rooms_.count(name) || directory_->find(name));
  if (rooms_.count(name) || directory_->find(name)) {
    code = NetError::RoomExists, why = "a room named " + inQuotes(name) + " exists";
    return nullptr;
  }
  if (rooms_.size() >= config_.maxRooms) {
    code = NetError::NotAllowed, why = "the server has no room left";
    return nullptr;
  }
  auto made = std::make_unique<Room>();
  Room& r = *made;
  r.name = name;
  r.open = m.options.isOpen;
  r.visible = m.options.isVisible;
  r.cleanup = m.options.cleanupCacheOnLeave;
  // Zero or less asks for the most there is: with a cap of 20, 0 and 50 both give 20, and 8 stays
  // 8.
  r.maxPlayers = m.options.maxPlayers <= 0 ? config_.maxPlayersCap : std::min(m.options.maxPlayers, config_.maxPlayersCap);
  for (const auto& [k, v] : m.options.customRoomProperties)
    if (!std::holds_alternative<std::monostate>(v)) r.props[k] = v;
  r.lobbyKeys = m.options.customRoomPropertiesForLobby;
  // The map, the order and the dirty set are filled together, as the lists rely on them agreeing.
  // The map owns the room through a pointer, so the address returned holds until the room is
  // erased.
  rooms_.emplace(name, std::move(made));
  roomOrder_.push_back(name);
  dirty_.insert(name);
  log_(LogLevel::Info, by + " created room " + inQuotes(name) + " for " + std::to_string(r.maxPlayers) + " players");
  return &r;
}

void RoomServerCore::onNote(const DirectoryNote& note) {
  const auto& f = note.fields;
  // The number of fields is checked with the word, since seatNick and onSeatRequest index them
  // unchecked.
  if ((f.size() == 3 && f[0] == "create") || (f.size() == 4 && f[0] == "reserve")) {
    // Someone online here under that name cannot be the player asking.
    if (const std::string nick = seatNick(note); shared() && nicks_.count(nick)) {
      directory_->send(note.from, {"refused", f[1], std::to_string(static_cast<int>(NetError::NicknameTaken)),
                                   "the nickname " + inQuotes(nick) + " is in use in this lobby"});
      return;
    }
    return onSeatRequest(note);
  }
  if (f.size() != 4 || (f[0] != "seat" && f[0] != "refused")) {
    log_(LogLevel::Warning, "ignored a malformed note from " + note.from);
    return;
  }
  auto ask = asked_.find(std::atoi(f[1].c_str()));
  if (ask == asked_.end()) return;  // answered too late: the seat there runs out by itself
  Asked asked = ask->second;
  // Removed before acting, so a second answer with the same number finds nothing.
  asked_.erase(ask);
  Peer* peer = find(asked.peer);
  // The player has gone or found a room meanwhile. The answer is ignored, and a seat kept
  // elsewhere expires there.
  if (!peer || !peer->room.empty()) return;
  if (f[0] == "seat") {
    Message r;
    r.kind = MsgKind::Redirect;
    r.name = f[2];
    r.text = f[3];
    // The other server's name in the directory serves as the address the client connects to.
    r.address = note.from;
    sendTo(*peer, r);
    log_(LogLevel::Info, who(*peer) + " goes on to " + note.from + " for room " + inQuotes(f[2]));
  } else if (asked.request == MsgKind::JoinRandom) {
    // The player asked for any room and not for this one, so the other server's reason gives way
    // to the plain answer that nothing was found.
    refuse(*peer, asked.request, NetError::NoMatch, "no open room with a free place", false);
  } else {
    refuse(*peer, asked.request, static_cast<NetError>(std::atoi(f[2].c_str())), f[3], false);
  }
}

// A seat (or a new room) for a player of another server. Its nickname stays
// that server's until the player logs in here and takes it over.
void RoomServerCore::onSeatRequest(const DirectoryNote& note) {
  const auto& f = note.fields;
  const std::string nick = seatNick(note);
  auto refused = [&](NetError code, const std::string& why) {
    directory_->send(note.from, {"refused", f[1], std::to_string(static_cast<int>(code)), why});
  };
  if (f[0] == "create") {
    // A CreateRoom passed on from a busier server, checked like any from a player.
    auto m = decodeNote(f[2]);
    // Stands when the packet does not decode or is no CreateRoom; makeRoom overwrites both when it
    // refuses.
    NetError code = NetError::BadRequest;
    std::string why = "a malformed room request";
    Room* made = m && m->kind == MsgKind::CreateRoom ? makeRoom(*m, "a player of " + note.from, code, why) : nullptr;
    if (!made) return refused(code, why);
    std::string token = newToken();
    // The seat is what keeps the new room alive until its creator arrives. The flag makes
    // ClaimSeat send CreatedRoom.
    seats_[token] = Seat{made->name, nick, note.from, now_ + kSeatSeconds, true};
    directory_->send(note.from, {"seat", f[1], made->name, token});
    return;
  }
  auto it = rooms_.find(f[2]);
  if (it == rooms_.end()) return refused(NetError::RoomNotFound, "no room named " + inQuotes(f[2]));
  if (!it->second->open) return refused(NetError::RoomClosed, "room " + inQuotes(f[2]) + " is closed");
  if (!hasPlace(*it->second)) return refused(NetError::RoomFull, "room " + inQuotes(f[2]) + " is full");
  std::string token = newToken();
  seats_[token] = Seat{f[2], f[3], note.from, now_ + kSeatSeconds};
  log_(LogLevel::Info, "kept a seat in room " + inQuotes(f[2]) + " for " + inQuotes(f[3]) + " from " + note.from);
  directory_->send(note.from, {"seat", f[1], f[2], token});
}

// Nicknames in a shared lobby ----------------------------------------------------------

bool RoomServerCore::waitsForNick(Peer& peer, const Message& m, std::span<const uint8_t> bytes, bool reliable) {
  // Returning true means the message is dealt with for now, either refused or parked, and must not
  // be handled. Without a shared lobby no name has to be claimed.
  if (!shared()) return false;
  const bool carriesNick = m.kind == MsgKind::Hello || m.kind == MsgKind::SetNickname || m.kind == MsgKind::CreateRoom ||
                           m.kind == MsgKind::JoinRoom || m.kind == MsgKind::JoinRandom;
  // An empty name asks for nothing, and the one already held was granted before; this is also how
  // a parked message passes on its second run.
  if (!carriesNick || m.text.empty() || m.text == peer.heldNick) return false;
  const std::string& nick = m.text;
  if (auto held = nicks_.find(nick); held != nicks_.end() && held->second != peer.id) {
    refuseNick(peer, m.kind, nick);
    return true;
  }
  peer.claiming = nick;
  // Entered before the directory answers, so a second peer here asking for the same name is
  // refused meanwhile.
  nicks_[nick] = peer.id;
  // process parks nothing before claiming is set, so this message is the first in the queue, where
  // onNickAnswer looks for it.
  peer.parked.emplace_back(std::vector<uint8_t>(bytes.begin(), bytes.end()), reliable);
  // A player sent on from another server takes its nickname over from there.
  directory_->claimNick(peer.id, nick, seatFrom(nick));
  ++nickClaims_;
  return true;
}

void RoomServerCore::takeNick(Peer& peer, const std::string& nick) {
  if (peer.heldNick != nick) {
    // letGoNick empties both the held name and the one being claimed, so an open claim is set
    // aside and put back.
    const std::string claiming = std::exchange(peer.claiming, {});
    letGoNick(peer);
    peer.claiming = claiming;
  }
  nicks_[nick] = peer.id;
  peer.heldNick = nick;
}

void RoomServerCore::letGoNick(Peer& peer) {
  for (std::string* nick : {&peer.heldNick, &peer.claiming}) {
    if (nick->empty()) continue;
    // The entry is erased only if it still belongs to this peer; another may have the name by now.
    if (auto it = nicks_.find(*nick); it != nicks_.end() && it->second == peer.id) {
      nicks_.erase(it);
      // One still waiting for its answer is released when the answer comes.
      if (nick == &peer.heldNick) directory_->releaseNick(*nick);
    }
    nick->clear();
  }
}

void RoomServerCore::refuseNick(Peer& peer, MsgKind request, const std::string& nick) {
  refuse(peer, request, NetError::NicknameTaken, "the nickname " + inQuotes(nick) + " is in use in this lobby", false);
  // Not logged in: nothing more it can do here.
  if (request == MsgKind::Hello) peer.dropped = true;
}

// Names the server that sent the player here, or nothing when no seat is kept under that nickname.
std::string RoomServerCore::seatFrom(const std::string& nick) const {
  for (const auto& [token, seat] : seats_)
    if (seat.nick == nick) return seat.from;
  return {};
}

void RoomServerCore::onNickAnswer(const NickAnswer& a) {
  nickClaims_ = std::max(0, nickClaims_ - 1);
  Peer* p = find(static_cast<PeerId>(a.ticket));
  // The ticket is the peer's id. The name is compared too, because the peer may be claiming a
  // different one by now. A grant nobody waits for is given back, unless a peer here has the name.
  if (!p || p->claiming != a.nick) {
    // Asked for by a peer that has gone or moved on.
    if (a.granted && !nicks_.count(a.nick)) directory_->releaseNick(a.nick);
    return;
  }
  const PeerId id = p->id;
  p->claiming.clear();
  nicks_.erase(a.nick);
  // Emptied into a local first, because a replayed message may start another claim and fill the
  // peer's queue again. Those after it are then parked behind it in their old order.
  auto parked = std::exchange(p->parked, {});
  size_t next = 0;
  if (a.granted) {
    takeNick(*p, a.nick);
  } else {
    // The first parked message made the claim. It is decoded again for its kind, refused, and
    // skipped in the replay; after a grant the replay starts with it instead.
    auto d = wire::decode(parked.front().first);
    refuseNick(*p, d.message ? d.message->kind : MsgKind::Hello, a.nick);
    next = 1;
  }
  for (; next < parked.size(); ++next) {
    // Looked up on each turn, since a replayed message may get the peer dropped; the rest is then
    // discarded.
    p = find(id);
    if (!p || p->dropped) break;
    process(*p, parked[next].first, parked[next].second);
  }
  settle(id);
}

void RoomServerCore::pump(double now) {
  // Set first, because seats and requests made further down count their expiry from it.
  now_ = now;
  for (auto it = seats_.begin(); it != seats_.end();) {
    if (it->second.expires > now) {
      ++it;
      continue;
    }
    log_(LogLevel::Info, "the seat kept in room " + inQuotes(it->second.room) + " for " + inQuotes(it->second.nick) +
                             " ran out; it is free again");
    // Copied before the seat is erased, as the check below still needs the room's name.
    const std::string name = it->second.room;
    it = seats_.erase(it);
    // A room made for a player who never came goes too.
    if (auto r = rooms_.find(name); r != rooms_.end() && seatsTaken(*r->second) == 0) {
      // The same steps as when the last member leaves: keep a final listing, mark it dirty, and
      // take the room out of both the order and the map.
      RoomInfo gone = listing(*r->second);
      gone.removedFromList = true;
      removed_[name] = gone;
      dirty_.insert(name);
      roomOrder_.erase(std::remove(roomOrder_.begin(), roomOrder_.end(), name), roomOrder_.end());
      rooms_.erase(r);
    }
  }
  for (auto it = asked_.begin(); it != asked_.end();) {
    if (it->second.expires > now) {
      ++it;
      continue;
    }
    Asked asked = it->second;
    // Taken out before the refusal, so a late answer finds no request and is ignored.
    it = asked_.erase(it);
    if (Peer* peer = find(asked.peer); peer && peer->room.empty())
      refuse(*peer, asked.request, asked.request == MsgKind::JoinRandom ? NetError::NoMatch : NetError::NotAllowed,
             "the server of room " + inQuotes(asked.room) + " did not answer", false);
  }
  for (const auto& answer : directory_->nickAnswers()) onNickAnswer(answer);
  for (const auto& note : directory_->receive()) onNote(note);
  std::vector<RoomInfo> changes = directory_->takeChanges();
  if (changes.empty()) return;
  Message list;
  list.kind = MsgKind::RoomList;
  std::vector<std::vector<uint8_t>> packets;
  for (auto& info : changes) {
    if (rooms_.count(info.name)) continue;  // this server's own room says what it is
    // A room hidden on its own server reaches the lobby here as a removal, just as flush does for
    // local ones.
    if (!info.isVisible) info.removedFromList = true;
    list.rooms.push_back(std::move(info));
    if (list.rooms.size() == wire::kMaxListCount) {
      packets.push_back(wire::encode(list));
      list.rooms.clear();
    }
  }
  // Unlike in sendFullList, an empty list is not sent: these are changes, and none means nothing
  // to say.
  if (!list.rooms.empty()) packets.push_back(wire::encode(list));
  for (auto& [id, peer] : peers_)
    if (peer.inLobby)
      for (const auto& packet : packets) sendBytes(id, packet);
}

}  // namespace platform
