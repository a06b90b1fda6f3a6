/*
 * Turns a Message into one bounded packet and back. encode puts down a three-byte header and hands
 * the message to write, which lays out its fields through a Writer; decode checks the header, then
 * read pulls the same fields back through a Reader. Both helpers stop at the first broken rule by
 * throwing a private type, which encode turns into false and decode into an error text, so callers
 * see neither exception. A field added, moved or resized in write has to change in read in the
 * same way, or the two ends stop understanding each other.
 */
#include "platform/net/protocol.h"

#include <cmath>
#include <cstring>

namespace platform::wire {

// The switch has no default, so a compiler can warn when a new kind lacks a name. Last shares
// ClaimSeat's value and needs no case; a number outside the enum ends as "?".
const char* toString(MsgKind kind) {
  switch (kind) {
    case MsgKind::Hello: return "Hello";
    case MsgKind::JoinLobby: return "JoinLobby";
    case MsgKind::LeaveLobby: return "LeaveLobby";
    case MsgKind::CreateRoom: return "CreateRoom";
    case MsgKind::JoinRoom: return "JoinRoom";
    case MsgKind::JoinRandom: return "JoinRandom";
    case MsgKind::LeaveRoom: return "LeaveRoom";
    case MsgKind::SetNickname: return "SetNickname";
    case MsgKind::SetPlayerProps: return "SetPlayerProps";
    case MsgKind::SetRoomProps: return "SetRoomProps";
    case MsgKind::SetRoomFlags: return "SetRoomFlags";
    case MsgKind::Rpc: return "Rpc";
    case MsgKind::Instantiate: return "Instantiate";
    case MsgKind::Destroy: return "Destroy";
    case MsgKind::LoadLevel: return "LoadLevel";
    case MsgKind::ViewState: return "ViewState";
    case MsgKind::Welcome: return "Welcome";
    case MsgKind::Error: return "Error";
    case MsgKind::LobbyJoined: return "LobbyJoined";
    case MsgKind::LobbyLeft: return "LobbyLeft";
    case MsgKind::RoomList: return "RoomList";
    case MsgKind::CreatedRoom: return "CreatedRoom";
    case MsgKind::JoinedRoom: return "JoinedRoom";
    case MsgKind::LeftRoom: return "LeftRoom";
    case MsgKind::PlayerJoined: return "PlayerJoined";
    case MsgKind::PlayerLeft: return "PlayerLeft";
    case MsgKind::PlayerProps: return "PlayerProps";
    case MsgKind::RoomProps: return "RoomProps";
    case MsgKind::RoomFlags: return "RoomFlags";
    case MsgKind::MasterChanged: return "MasterChanged";
    case MsgKind::Nickname: return "Nickname";
    case MsgKind::Redirect: return "Redirect";
    case MsgKind::ClaimSeat: return "ClaimSeat";
  }
  return "?";
}

// Depends on the order of the enum: Hello (1) to ViewState (16) form one run, while ClaimSeat (33)
// sits after the server's kinds and is tested by itself. A kind placed inside the run counts as
// sendable by clients.
bool isClientKind(MsgKind kind) {
  return (kind >= MsgKind::Hello && kind <= MsgKind::ViewState) || kind == MsgKind::ClaimSeat;
}

namespace {

// Thrown by Writer and write when a message breaks a limit or holds a number that is not finite.
// It carries no reason because encode reports only false.
struct Overflow {};

// Appends straight to the caller's vector, which it refers to and does not own. A throw leaves the
// bytes written so far in place; cutting them off is encode's job.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(v); }
  void i32(int32_t v) {
    // Shifting the unsigned copy gives the same low-byte-first order on any host, also for
    // negatives: -2 is 0xFFFFFFFE and goes out as FE FF FF FF.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void f32(float v) {
    // The Reader refuses infinities and NaN, so such a message fails here at the sender instead of
    // at the other end.
    if (!std::isfinite(v)) throw Overflow{};
    uint32_t u;
    // memcpy takes over the bit pattern without breaking the aliasing rules; 1.0f is 0x3F800000
    // and goes out as 00 00 80 3F.
    std::memcpy(&u, &v, 4);
    i32(static_cast<int32_t>(u));
  }
  void str(const std::string& s, size_t max) {
    // The length has two bytes, so max must stay at or below 65535; the limits in use are 64 and
    // 1024. A length of 300 goes out as 2C 01.
    if (s.size() > max) throw Overflow{};
    out_.push_back(static_cast<uint8_t>(s.size() & 0xff));
    out_.push_back(static_cast<uint8_t>(s.size() >> 8));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void count(size_t n) {
    // The limit of 64 fits the single count byte. A limit above 255 would need a wider field here
    // and in Reader::count.
    if (n > kMaxListCount) throw Overflow{};
    u8(static_cast<uint8_t>(n));
  }
  void value(const NetValue& v) {
    // The tag is the variant's index, which makes the order of NetValue's alternatives part of the
    // wire format: Reader::value expects bool at 1, int32 at 2, float at 3 and string at 4. The
    // empty value at 0 is its tag and nothing more.
    u8(static_cast<uint8_t>(v.index()));
    if (auto* b = std::get_if<bool>(&v)) u8(*b ? 1 : 0);
    else if (auto* i = std::get_if<int32_t>(&v)) i32(*i);
    else if (auto* f = std::get_if<float>(&v)) f32(*f);
    else if (auto* s = std::get_if<std::string>(&v)) str(*s, kMaxTextBytes);
  }
  void props(const NetProperties& p) {
    count(p.size());
    for (const auto& [k, v] : p) {
      str(k, kMaxNameBytes);
      value(v);
    }
  }
  void names(const std::vector<std::string>& list) {
    count(list.size());
    for (const auto& s : list) str(s, kMaxNameBytes);
  }
  void player(const NetPlayer& p) {
    i32(p.actorNumber);
    str(p.nickName, kMaxNameBytes);
    props(p.customProperties);
  }
  void room(const RoomInfo& r) {
    str(r.name, kMaxNameBytes);
    // One bit per flag: a room that is open and visible but not removed gives 1 | 2 = 3.
    // Reader::room refuses values above 7, so a fourth bit needs that bound raised too.
    u8(static_cast<uint8_t>((r.isOpen ? 1 : 0) | (r.isVisible ? 2 : 0) | (r.removedFromList ? 4 : 0)));
    props(r.customProperties);
    i32(r.playerCount);
    i32(r.maxPlayers);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Carries the reason out of the Reader; decode puts the kind's name in front, as in "Rpc:
// truncated".
struct Refused {
  std::string why;
};

// A cursor over borrowed bytes, which must outlive it. Every read asks need() for its bytes before
// touching them, so at_ stays within the span; strings are copied out.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  bool done() const { return at_ == in_.size(); }
  uint8_t u8() {
    need(1);
    return in_[at_++];
  }
  int32_t i32() {
    need(4);
    uint32_t u = 0;
    // Without the cast the byte would be promoted to a signed int, and shifting a value of 0x80 or
    // more by 24 would run into the sign bit.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in_[at_ + static_cast<size_t>(i)]) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(u);
  }
  float f32() {
    uint32_t u = static_cast<uint32_t>(i32());
    float v;
    std::memcpy(&v, &u, 4);
    if (!std::isfinite(v)) throw Refused{"a number that is not finite"};
    return v;
  }
  bool flag() {
    uint8_t b = u8();
    // Taking just 0 and 1 leaves each bool a single encoding, which the relay of raw Rpc bytes in
    // room_core.cpp counts on.
    if (b > 1) throw Refused{"a flag that is neither 0 nor 1"};
    return b == 1;
  }
  std::string str(size_t max, const char* what) {
    need(2);
    size_t n = in_[at_] | (static_cast<size_t>(in_[at_ + 1]) << 8);
    at_ += 2;
    // The limit comes before need(n), so a text that is too long is reported as such even when its
    // bytes are missing, and nothing is allocated until both checks have passed.
    if (n > max) throw Refused{std::string(what) + " longer than " + std::to_string(max) + " bytes"};
    need(n);
    std::string s(reinterpret_cast<const char*>(in_.data() + at_), n);
    at_ += n;
    return s;
  }
  size_t count(const char* what) {
    size_t n = u8();
    // Callers size their containers from this number, so the bound also caps what a short packet
    // can make them allocate.
    if (n > kMaxListCount) throw Refused{std::string("too many ") + what};
    return n;
  }
  NetValue value() {
    switch (u8()) {
      // An empty brace gives the variant's first alternative, matching a tag that was written with
      // no bytes after it.
      case 0: return {};
      case 1: return flag();
      case 2: return i32();
      case 3: return f32();
      case 4: return str(kMaxTextBytes, "a text value");
      default: throw Refused{"an unknown value type"};
    }
  }
  NetProperties props() {
    NetProperties p;
    size_t n = count("properties");
    for (size_t i = 0; i < n; ++i) {
      std::string key = str(kMaxNameBytes, "a property key");
      if (key.empty()) throw Refused{"an empty property key"};
      // Refusing a repeat keeps the number of properties equal to the count that was sent; emplace
      // would drop the second value without a word.
      if (p.count(key)) throw Refused{"a repeated property key"};
      p.emplace(std::move(key), value());
    }
    return p;
  }
  std::vector<std::string> names() {
    std::vector<std::string> list(count("names"));
    for (auto& s : list) s = str(kMaxNameBytes, "a name");
    return list;
  }
  NetPlayer player() {
    NetPlayer p;
    p.actorNumber = i32();
    p.nickName = str(kMaxNameBytes, "a nickname");
    p.customProperties = props();
    return p;
  }
  RoomInfo room() {
    RoomInfo r;
    r.name = str(kMaxNameBytes, "a room name");
    uint8_t f = u8();
    if (f > 7) throw Refused{"unknown room flags"};
    r.isOpen = f & 1;
    r.isVisible = f & 2;
    r.removedFromList = f & 4;
    r.customProperties = props();
    r.playerCount = i32();
    r.maxPlayers = i32();
    return r;
  }

 private:
  void need(size_t n) const {
    // Subtracting from the size cannot wrap, because at_ never passes it, whereas at_ + n might.
    // With 10 bytes and at_ at 8, need(2) passes and need(3) throws.
    if (in_.size() - at_ < n) throw Refused{"truncated"};
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
};

// Both directions share one layout per kind: write and read walk the same
// fields in the same order.
void write(Writer& w, const Message& m) {
  // Fields a kind does not write are lost on the way and arrive with Message's defaults. A kind
  // with nothing to write travels as the bare three-byte header.
  switch (m.kind) {
    case MsgKind::Hello:        // text = nickname
    case MsgKind::SetNickname:  // text = nickname
      w.str(m.text, kMaxNameBytes);
      break;
    case MsgKind::JoinLobby:
    case MsgKind::LeaveLobby:
    case MsgKind::LeaveRoom:
    case MsgKind::LobbyJoined:
    case MsgKind::LobbyLeft:
    case MsgKind::CreatedRoom:
    case MsgKind::LeftRoom:
      break;
    case MsgKind::CreateRoom:  // name, options, text = nickname, props = the player's
      w.str(m.name, kMaxNameBytes);
      w.i32(m.options.maxPlayers);
      w.u8(static_cast<uint8_t>((m.options.isOpen ? 1 : 0) | (m.options.isVisible ? 2 : 0) |
                                (m.options.cleanupCacheOnLeave ? 4 : 0)));
      w.props(m.options.customRoomProperties);
      w.names(m.options.customRoomPropertiesForLobby);
      w.str(m.text, kMaxNameBytes);
      w.props(m.props);
      break;
    case MsgKind::JoinRoom:    // name, text = nickname, props = the player's
    case MsgKind::JoinRandom:  // (name empty)
      w.str(m.name, kMaxNameBytes);
      w.str(m.text, kMaxNameBytes);
      w.props(m.props);
      break;
    case MsgKind::SetPlayerProps:  // actor = whose, props
    case MsgKind::PlayerProps:
    case MsgKind::RoomProps:       // actor = sender
    case MsgKind::SetRoomProps:
      w.i32(m.actor);
      w.props(m.props);
      break;
    case MsgKind::SetRoomFlags:
    case MsgKind::RoomFlags:
      w.u8(static_cast<uint8_t>((m.open ? 1 : 0) | (m.visible ? 2 : 0)));
      break;
    case MsgKind::Rpc:  // viewId, actor = sender, target, name = method, arg
      // The sender's number must stay right behind the view id: the room server overwrites it in
      // the raw packet at bytes 7 to 10, after 3 bytes of header and 4 of view id.
      w.i32(m.viewId);
      w.i32(m.actor);
      w.u8(m.target);
      w.str(m.name, kMaxNameBytes);
      w.value(m.arg);
      break;
    case MsgKind::Instantiate:  // actor = owner, name = template, ids, position, rotation, group
      w.i32(m.actor);
      w.str(m.name, kMaxNameBytes);
      w.count(m.ids.size());
      for (int32_t id : m.ids) w.i32(id);
      w.f32(m.position.x), w.f32(m.position.y), w.f32(m.position.z);
      // The rotation goes out w first, then x, y and z, and read takes it back in that order.
      w.f32(m.rotation.w), w.f32(m.rotation.x), w.f32(m.rotation.y), w.f32(m.rotation.z);
      w.u8(m.group);
      break;
    case MsgKind::Destroy:  // viewId, actor = sender
      w.i32(m.viewId);
      w.i32(m.actor);
      break;
    case MsgKind::LoadLevel:  // name = level
      w.str(m.name, kMaxNameBytes);
      break;
    case MsgKind::ViewState:  // viewId, actor = sender, time, values
      w.i32(m.viewId);
      w.i32(m.actor);
      w.f32(m.time);
      w.count(m.values.size());
      for (const auto& v : m.values) w.value(v);
      break;
    case MsgKind::Welcome:        // actor = 0
    case MsgKind::PlayerLeft:     // actor
    case MsgKind::MasterChanged:  // actor
      w.i32(m.actor);
      break;
    case MsgKind::Error:  // target = the request's kind, code, text
      w.u8(m.target);
      w.i32(m.code);
      w.str(m.text, kMaxTextBytes);
      break;
    case MsgKind::RoomList:  // rooms
      w.count(m.rooms.size());
      for (const auto& r : m.rooms) w.room(r);
      break;
    case MsgKind::JoinedRoom:  // name, actor = yours, code = master, open, visible, maxPlayers, props, players, text = level
      w.str(m.name, kMaxNameBytes);
      w.i32(m.actor);
      w.i32(m.code);
      w.u8(static_cast<uint8_t>((m.open ? 1 : 0) | (m.visible ? 2 : 0)));
      w.i32(m.options.maxPlayers);
      w.props(m.props);
      w.count(m.players.size());
      for (const auto& p : m.players) w.player(p);
      w.str(m.text, kMaxNameBytes);
      break;
    case MsgKind::PlayerJoined:  // players[0]
      // No count is written for this kind, so exactly one player has to be there; read takes one
      // without asking how many follow.
      if (m.players.size() != 1) throw Overflow{};
      w.player(m.players[0]);
      break;
    case MsgKind::Nickname:  // actor, text
      w.i32(m.actor);
      w.str(m.text, kMaxNameBytes);
      break;
    case MsgKind::Redirect:  // name = room, text = seat token, address
      w.str(m.name, kMaxNameBytes);
      w.str(m.text, kMaxNameBytes);
      w.str(m.address, kMaxNameBytes);
      break;
    case MsgKind::ClaimSeat:  // name = room, text = seat token, props = the player's
      w.str(m.name, kMaxNameBytes);
      w.str(m.text, kMaxNameBytes);
      w.props(m.props);
      break;
  }
}

// Expects a fresh message with just its kind set. If a field is refused, m stays half filled, and
// decode throws it away.
void read(Reader& r, Message& m) {
  switch (m.kind) {
    case MsgKind::Hello:
    case MsgKind::SetNickname:
      m.text = r.str(kMaxNameBytes, "a nickname");
      break;
    case MsgKind::JoinLobby:
    case MsgKind::LeaveLobby:
    case MsgKind::LeaveRoom:
    case MsgKind::LobbyJoined:
    case MsgKind::LobbyLeft:
    case MsgKind::CreatedRoom:
    case MsgKind::LeftRoom:
      break;
    case MsgKind::CreateRoom: {
      m.name = r.str(kMaxNameBytes, "a room name");
      m.options.maxPlayers = r.i32();
      uint8_t f = r.u8();
      if (f > 7) throw Refused{"unknown room option flags"};
      m.options.isOpen = f & 1;
      m.options.isVisible = f & 2;
      m.options.cleanupCacheOnLeave = f & 4;
      m.options.customRoomProperties = r.props();
      m.options.customRoomPropertiesForLobby = r.names();
      m.text = r.str(kMaxNameBytes, "a nickname");
      m.props = r.props();
      break;
    }
    case MsgKind::JoinRoom:
    case MsgKind::JoinRandom:
      m.name = r.str(kMaxNameBytes, "a room name");
      m.text = r.str(kMaxNameBytes, "a nickname");
      m.props = r.props();
      break;
    case MsgKind::SetPlayerProps:
    case MsgKind::PlayerProps:
    case MsgKind::RoomProps:
    case MsgKind::SetRoomProps:
      m.actor = r.i32();
      m.props = r.props();
      break;
    case MsgKind::SetRoomFlags:
    case MsgKind::RoomFlags: {
      uint8_t f = r.u8();
      // Two flags use bits 0 and 1, so 3 is the highest value write can produce; any higher bit is
      // refused rather than ignored.
      if (f > 3) throw Refused{"unknown room flags"};
      m.open = f & 1;
      m.visible = f & 2;
      break;
    }
    case MsgKind::Rpc:
      m.viewId = r.i32();
      m.actor = r.i32();
      m.target = r.u8();
      // Treats OthersBuffered as the highest call target. A target added behind it in RpcTarget is
      // refused until this bound moves.
      if (m.target > static_cast<uint8_t>(RpcTarget::OthersBuffered)) throw Refused{"an unknown call target"};
      m.name = r.str(kMaxNameBytes, "a method name");
      if (m.name.empty()) throw Refused{"an empty method name"};
      m.arg = r.value();
      break;
    case MsgKind::Instantiate: {
      m.actor = r.i32();
      m.name = r.str(kMaxNameBytes, "a template name");
      m.ids.resize(r.count("view ids"));
      for (auto& id : m.ids) id = r.i32();
      // A braced list is evaluated from left to right, so x, y and z come off the wire in order.
      m.position = {r.f32(), r.f32(), r.f32()};
      // The order in which function arguments are evaluated is not fixed, so the four numbers are
      // read into locals first; calls placed directly inside Quat(...) could mix up the
      // components.
      float w = r.f32(), x = r.f32(), y = r.f32(), z = r.f32();
      m.rotation = Quat(w, x, y, z);
      m.group = r.u8();
      break;
    }
    case MsgKind::Destroy:
      m.viewId = r.i32();
      m.actor = r.i32();
      break;
    case MsgKind::LoadLevel:
      m.name = r.str(kMaxNameBytes, "a level name");
      break;
    case MsgKind::ViewState:
      m.viewId = r.i32();
      m.actor = r.i32();
      m.time = r.f32();
      m.values.resize(r.count("values"));
      for (auto& v : m.values) v = r.value();
      break;
    case MsgKind::Welcome:
    case MsgKind::PlayerLeft:
    case MsgKind::MasterChanged:
      m.actor = r.i32();
      break;
    case MsgKind::Error:
      m.target = r.u8();
      m.code = r.i32();
      m.text = r.str(kMaxTextBytes, "an error text");
      break;
    case MsgKind::RoomList:
      m.rooms.resize(r.count("rooms"));
      for (auto& room : m.rooms) room = r.room();
      break;
    case MsgKind::JoinedRoom: {
      m.name = r.str(kMaxNameBytes, "a room name");
      m.actor = r.i32();
      m.code = r.i32();
      uint8_t f = r.u8();
      if (f > 3) throw Refused{"unknown room flags"};
      m.open = f & 1;
      m.visible = f & 2;
      m.options.maxPlayers = r.i32();
      m.props = r.props();
      m.players.resize(r.count("players"));
      for (auto& p : m.players) p = r.player();
      m.text = r.str(kMaxNameBytes, "a level name");
      break;
    }
    case MsgKind::PlayerJoined:
      m.players.push_back(r.player());
      break;
    case MsgKind::Nickname:
      m.actor = r.i32();
      m.text = r.str(kMaxNameBytes, "a nickname");
      break;
    case MsgKind::Redirect:
      m.name = r.str(kMaxNameBytes, "a room name");
      m.text = r.str(kMaxNameBytes, "a seat token");
      m.address = r.str(kMaxNameBytes, "a server address");
      break;
    case MsgKind::ClaimSeat:
      m.name = r.str(kMaxNameBytes, "a room name");
      m.text = r.str(kMaxNameBytes, "a seat token");
      m.props = r.props();
      break;
  }
}

}  // namespace

// Writes directly into out and remembers where it began. On either kind of failure the vector is
// cut back to that point, so packets already in it survive.
bool encode(const Message& message, std::vector<uint8_t>& out) {
  size_t start = out.size();
  try {
    Writer w(out);
    w.u8(kMagic);
    w.u8(kProtocolVersion);
    w.u8(static_cast<uint8_t>(message.kind));
    write(w, message);
  } catch (const Overflow&) {
    out.resize(start);
    return false;
  }
  // Each field can keep its own limit while the whole does not: four 1024-byte text values take 4
  // * (1 + 2 + 1024) = 4108 bytes, already more than 4096. Only this message's share of out is
  // measured.
  if (out.size() - start > kMaxMessageBytes) {
    out.resize(start);
    return false;
  }
  return true;
}

// An empty result means the message broke a limit, since a packet that encodes has at least its
// three header bytes.
std::vector<uint8_t> encode(const Message& message) {
  std::vector<uint8_t> out;
  encode(message, out);
  return out;
}

// Checks run from the outside in, and the first that fails fills error and leaves message empty.
// The version is settled before the kind and the fields, because another version may number or lay
// them out differently.
Decoded decode(std::span<const uint8_t> bytes) {
  Decoded d;
  if (bytes.size() > kMaxMessageBytes) {
    d.error = "oversized (" + std::to_string(bytes.size()) + " bytes)";
    return d;
  }
  if (bytes.size() < 3) {
    d.error = "truncated";
    return d;
  }
  if (bytes[0] != kMagic) {
    d.error = "not a message of ours";
    return d;
  }
  if (bytes[1] != kProtocolVersion) {
    d.error = "protocol version " + std::to_string(bytes[1]) + ", expected " + std::to_string(kProtocolVersion);
    d.wrongVersion = true;
    return d;
  }
  // Lets through 1 to 33, so the cast below lands on a named kind; 0 is not one.
  if (bytes[2] < static_cast<uint8_t>(MsgKind::Hello) || bytes[2] > static_cast<uint8_t>(MsgKind::Last)) {
    d.error = "unknown kind " + std::to_string(bytes[2]);
    return d;
  }
  Message m;
  m.kind = static_cast<MsgKind>(bytes[2]);
  try {
    Reader r(bytes.subspan(3));
    read(r, m);
    // Extra bytes are refused so that a packet is exactly what its fields need, with no unread
    // tail that a relay would pass on.
    if (!r.done()) throw Refused{"bytes left over"};
  } catch (const Refused& refused) {
    d.error = std::string(toString(m.kind)) + ": " + refused.why;
    return d;
  }
  d.message = std::move(m);
  return d;
}

}  // namespace platform::wire
