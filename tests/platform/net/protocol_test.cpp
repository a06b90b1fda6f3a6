// The wire format: every kind survives a round trip, and anything short,
// long, left over or out of range is refused with a reason.

#include <gtest/gtest.h>

#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::wire;

// One filled message for each kind tried here. Other tests pick samples by position, [2] for the
// Rpc and [3] for the Instantiate, so a new kind belongs at the end.
std::vector<Message> samples() {
  std::vector<Message> out;
  auto add = [&](MsgKind k) -> Message& {
    out.push_back(Message{});
    out.back().kind = k;
    return out.back();
  };
  add(MsgKind::Hello).text = "Player_42";
  Message& create = add(MsgKind::CreateRoom);
  create.name = "Room_7";
  create.options.maxPlayers = 2;
  create.options.isVisible = false;
  // One value each of string, bool, int and float, so each of these value types crosses the wire.
  create.options.customRoomProperties = {{"scene", std::string("Map1")}, {"bots", true}, {"laps", 3}, {"speed", 1.5f}};
  create.options.customRoomPropertiesForLobby = {"scene"};
  create.text = "Player_42";
  create.props = {{"Ready", false}};
  Message& rpc = add(MsgKind::Rpc);
  rpc.viewId = 1001;
  rpc.actor = 2;
  rpc.target = static_cast<uint8_t>(RpcTarget::OthersBuffered);
  rpc.name = "NetworkPlayerSpawnedRPC";
  rpc.arg = 1001;
  Message& inst = add(MsgKind::Instantiate);
  inst.actor = 1;
  inst.name = "KX_Tandem Handler";
  inst.ids = {1001, 1002};
  inst.position = Vec3(1, -2, 3.5f);
  inst.rotation = Quat(0.5f, 0.5f, 0.5f, 0.5f);
  Message& state = add(MsgKind::ViewState);
  state.viewId = 1001;
  state.time = 12.5f;
  // The last value is a default-built NetValue, which has to come back as equal as the float, int
  // and string before it.
  state.values = {1.0f, 2, std::string("x"), NetValue{}};
  Message& joined = add(MsgKind::JoinedRoom);
  joined.name = "R";
  joined.actor = 2;
  joined.code = 1;
  joined.open = false;
  joined.options.maxPlayers = 2;
  joined.players = {NetPlayer{1, "A", {{"Ready", true}}, false, false}, NetPlayer{2, "B", {}, false, false}};
  joined.text = "Map1";
  Message& list = add(MsgKind::RoomList);
  list.rooms = {RoomInfo{"R", false, true, true, {{"scene", std::string("M")}}, 1, 2}};
  Message& err = add(MsgKind::Error);
  // An Error uses target for the kind of the request that failed, where an Rpc uses the same field
  // for its RpcTarget.
  err.target = static_cast<uint8_t>(MsgKind::JoinRoom);
  err.code = 3;
  err.text = "room 'R' is full";
  add(MsgKind::SetRoomFlags).open = false;
  add(MsgKind::LeaveRoom);
  Message& redirect = add(MsgKind::Redirect);
  redirect.name = "R";
  redirect.text = "0123456789abcdef0123456789abcdef";
  redirect.address = "10.0.0.2:5056";
  Message& claim = add(MsgKind::ClaimSeat);
  claim.name = "R";
  claim.text = redirect.text;
  claim.props = {{"Ready", false}};
  return out;
}

// Fields with no comparison of their own, such as rotation, time and code, rest on the re-encoding
// at the end: a value lost in decoding would change the bytes.
TEST(Protocol, EveryKindSurvivesARoundTrip) {
  for (const Message& m : samples()) {
    std::vector<uint8_t> bytes = encode(m);
    // encode reports refusal by returning no bytes, so this tells a sample that could not be
    // encoded from one that could not be decoded.
    ASSERT_FALSE(bytes.empty()) << toString(m.kind);
    Decoded d = decode(bytes);
    ASSERT_TRUE(d.message) << toString(m.kind) << ": " << d.error;
    const Message& r = *d.message;
    EXPECT_EQ(r.kind, m.kind);
    EXPECT_EQ(r.name, m.name);
    EXPECT_EQ(r.text, m.text);
    EXPECT_EQ(r.address, m.address);
    EXPECT_EQ(r.viewId, m.viewId);
    EXPECT_EQ(r.props, m.props);
    EXPECT_EQ(r.arg, m.arg);
    EXPECT_EQ(r.values, m.values);
    EXPECT_EQ(r.ids, m.ids);
    EXPECT_EQ(r.position, m.position);
    EXPECT_EQ(r.options.customRoomProperties, m.options.customRoomProperties);
    EXPECT_EQ(r.options.customRoomPropertiesForLobby, m.options.customRoomPropertiesForLobby);
    EXPECT_EQ(r.open, m.open);
    // The loop below indexes both lists by one count, so unequal sizes must end the test first.
    ASSERT_EQ(r.players.size(), m.players.size());
    for (size_t i = 0; i < r.players.size(); ++i) EXPECT_EQ(r.players[i].customProperties, m.players[i].customProperties);
    ASSERT_EQ(r.rooms.size(), m.rooms.size());
    for (size_t i = 0; i < r.rooms.size(); ++i) EXPECT_EQ(r.rooms[i].removedFromList, m.rooms[i].removedFromList);
    // Re-encoding gives the same bytes.
    EXPECT_EQ(encode(r), bytes) << toString(m.kind);
  }
}

// Cuts each sample at every length from 0 to one byte short, then adds one byte to the whole
// message.
TEST(Protocol, EveryTruncationAndAnyLeftOverIsRefused) {
  for (const Message& m : samples()) {
    std::vector<uint8_t> bytes = encode(m);
    for (size_t n = 0; n < bytes.size(); ++n) {
      Decoded d = decode(std::span<const uint8_t>(bytes.data(), n));
      EXPECT_FALSE(d.message) << toString(m.kind) << " cut at " << n;
      EXPECT_FALSE(d.error.empty());
    }
    bytes.push_back(0);
    EXPECT_NE(decode(bytes).error.find("left over"), std::string::npos) << toString(m.kind);
  }
}

TEST(Protocol, BrokenFieldsAreRefusedWithAReason) {
  std::vector<uint8_t> rpc = encode(samples()[2]);
  // Changes one byte in a fresh copy of a valid Rpc, so the refusal can only come from that byte.
  auto broken = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = rpc;
    b[at] = value;
    return decode(b);
  };
  struct Case {
    const char* what;
    Decoded d;
    const char* reason;
  };
  // One byte over the limit, with a valid magic and version so that neither of those is the reason
  // for refusal.
  std::vector<uint8_t> big(kMaxMessageBytes + 1, 0);
  big[0] = kMagic;
  big[1] = kProtocolVersion;
  std::vector<uint8_t> nan = encode(samples()[3]);
  // The position's x sits after the header, owner, name and ids.
  size_t x = 3 + 4 + 2 + std::string("KX_Tandem Handler").size() + 1 + 8;
  // x is 3 + 4 + 2 + 17 + 1 + 8 = 35. Floats travel low byte first, so 1.0f (00 00 80 3f) becomes
  // 00 00 c0 7f, a NaN.
  nan[x + 3] = 0x7f, nan[x + 2] = 0xc0;
  // Byte 1 is the version and byte 2 the kind. The target is at 11, after the 3-byte header and
  // two 4-byte ids. The int argument comes last as a tag and four bytes, which puts its tag at
  // size - 5.
  for (const Case& c : {Case{"garbage", decode(std::vector<uint8_t>{1, 2, 3, 4}), "not a message"},
                        Case{"version", broken(1, 99), "protocol version 99"},
                        Case{"kind", broken(2, 200), "unknown kind"},
                        Case{"target", broken(3 + 8, 9), "call target"},
                        Case{"value tag", broken(rpc.size() - 5, 9), "value type"},
                        Case{"oversized", decode(big), "oversized"},
                        Case{"not finite", decode(nan), "not finite"}}) {
    // Matching the reason as well as the refusal catches an offset that no longer hits its field
    // after a change of layout.
    EXPECT_FALSE(c.d.message) << c.what;
    EXPECT_NE(c.d.error.find(c.reason), std::string::npos) << c.what << ": " << c.d.error;
  }
  EXPECT_TRUE(broken(1, 99).wrongVersion);
}

// Each step breaks one limit by the least possible amount: a key, then a text value, then the
// number of entries.
TEST(Protocol, MessagesOverTheLimitsAreNotEncoded) {
  Message m;
  m.kind = MsgKind::SetPlayerProps;
  m.props = {{std::string(kMaxNameBytes + 1, 'k'), 1}};
  EXPECT_TRUE(encode(m).empty());
  m.props = {{"k", std::string(kMaxTextBytes + 1, 'v')}};
  EXPECT_TRUE(encode(m).empty());
  // Without this the overlong value would stay in the set and cause the refusal by itself.
  m.props.clear();
  // The <= makes kMaxListCount + 1 distinct keys, one more than allowed.
  for (size_t i = 0; i <= kMaxListCount; ++i) m.props["k" + std::to_string(i)] = 1;
  EXPECT_TRUE(encode(m).empty());
}

}  // namespace
