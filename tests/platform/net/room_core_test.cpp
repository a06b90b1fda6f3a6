// The room-logic core on its own, fed wire messages by hand: the rules that
// need no client library to see.

#include <gtest/gtest.h>

#include "platform/net/room_core.h"

namespace {

using namespace platform;
using namespace platform::wire;

struct Core : ::testing::Test {
  ServerConfig config;
  std::map<PeerId, std::vector<Message>> inbox;
  std::map<PeerId, std::vector<bool>> reliability;  // of each message in inbox
  std::vector<PeerId> dropped;
  std::vector<std::string> log;
  // Declared last so that it is destroyed first: its callbacks write to the containers above.
  std::unique_ptr<RoomServerCore> core;

  void start() {
    core = std::make_unique<RoomServerCore>(
        config,
        [&](PeerId p, std::span<const uint8_t> b, bool reliable) {
          inbox[p].push_back(*decode(b).message);
          reliability[p].push_back(reliable);
        },
        [&](PeerId p) { dropped.push_back(p); }, [&](LogLevel, const std::string& t) { log.push_back(t); });
  }
  void send(PeerId p, Message m, double now = 0) {
    core->received(p, encode(m), now);
    core->flush();
  }
  void greet(PeerId p, const std::string& nick) {
    core->connected(p);
    Message h;
    h.kind = MsgKind::Hello;
    h.text = nick;
    send(p, h);
  }
  Message create(const std::string& room, int maxPlayers) {
    Message m;
    m.kind = MsgKind::CreateRoom;
    m.name = room;
    m.options.maxPlayers = maxPlayers;
    return m;
  }
  Message join(const std::string& room, const std::string& nick) {
    Message m;
    m.kind = MsgKind::JoinRoom;
    m.name = room;
    m.text = nick;
    return m;
  }
  const Message* last(PeerId p, MsgKind kind) {
    for (auto it = inbox[p].rbegin(); it != inbox[p].rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
};

TEST_F(Core, NicknamesAreUniqueWithinARoom) {
  start();
  // A name already at the limit must be cut by four bytes to make room for " (2)".
  const std::string longName(kMaxNameBytes, 'n');
  struct Case {
    std::vector<std::string> asked;
    std::vector<std::string> given;
  };
  for (const Case& c : {Case{{"A", "A", "A"}, {"A", "A (2)", "A (3)"}}, Case{{"", ""}, {"Player", "Player (2)"}},
                        Case{{longName, longName}, {longName, longName.substr(0, kMaxNameBytes - 4) + " (2)"}}}) {
    std::string room = "R" + std::to_string(c.asked.size()) + c.given[0];
    // The long-name case would otherwise exceed the name limit with its "R2" prefix.
    room.resize(std::min(room.size(), kMaxNameBytes));
    for (size_t i = 0; i < c.asked.size(); ++i) {
      // The cases share one core, so peer ids are spread out: 301 to 303 for the first, 206 and
      // 207 for the second.
      PeerId p = static_cast<PeerId>(100 * c.asked.size() + i + c.given[0].size());
      greet(p, c.asked[i]);
      send(p, i == 0 ? create(room, 8) : join(room, c.asked[i]));
      const Message* joined = last(p, MsgKind::JoinedRoom);
      ASSERT_NE(joined, nullptr);
      EXPECT_EQ(joined->players.back().nickName, c.given[i]);
    }
  }
}

TEST_F(Core, RoomSizeIsCappedAndTheRateLimitRefills) {
  config.maxPlayersCap = 4;
  config.messagesPerSecond = 2;
  config.burstMessages = 3;
  // High enough that the drops below don't end the connection.
  config.floodDropsBeforeDisconnect = 100;
  start();
  greet(1, "A");  // one message of the burst
  send(1, create("Big", 100));
  EXPECT_EQ(core->room("Big")->maxPlayers, 4);
  Message props;
  props.kind = MsgKind::SetRoomProps;
  props.props = {{"n", 1}};
  send(1, props);  // the third: the burst is spent
  send(1, props);  // dropped
  EXPECT_EQ(netInt(core->room("Big")->props, "n"), 1);
  props.props = {{"n", 2}};
  send(1, props, 0.4);  // 0.8 messages earned: still dropped
  EXPECT_EQ(netInt(core->room("Big")->props, "n"), 1);
  // Counted from time 0, since the refused try at 0.4 must not restart the refill: 0.2 s alone
  // would earn just 0.4.
  send(1, props, 0.6);  // 1.2 earned
  EXPECT_EQ(netInt(core->room("Big")->props, "n"), 2);
  EXPECT_TRUE(dropped.empty());
}

TEST_F(Core, BufferedCallsAreKeptUpToALimitAndStillDelivered) {
  config.maxCachedPerRoom = 2;
  start();
  greet(1, "A");
  send(1, create("R", 2));
  greet(2, "B");
  send(2, join("R", "B"));
  Message call;
  call.kind = MsgKind::Rpc;
  call.viewId = 7;
  call.target = static_cast<uint8_t>(RpcTarget::OthersBuffered);
  call.name = "Ping";
  for (int i = 0; i < 4; ++i) {
    call.arg = i;
    send(1, call);
  }
  int delivered = 0;
  for (const auto& m : inbox[2]) delivered += m.kind == MsgKind::Rpc;
  EXPECT_EQ(delivered, 4);
  EXPECT_EQ(core->room("R")->cache.size(), 2u);
  // Two of the four calls exceed the limit, yet the log mentions it once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("keeps no more buffered calls") != std::string::npos; }), 1);
}

// On a lossy link a car's states (unreliable) can pass its creation
// (reliable, resent): a state for an object of the sender's own range that
// is not there yet is dropped quietly; one for another player's is an offence.
TEST_F(Core, AStateAheadOfItsObjectIsNoOffence) {
  config.offencesBeforeDisconnect = 2;
  start();
  greet(1, "A");
  send(1, create("R", 2));
  greet(2, "B");
  send(2, join("R", "B"));
  Message state;
  state.kind = MsgKind::ViewState;
  state.viewId = kFirstNetworkedView + 2 * kViewsPerActor + 1;  // B's first object, not yet made
  state.values = {NetValue(1.0f)};
  for (int i = 0; i < 3; ++i) send(2, state);
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(std::count_if(inbox[1].begin(), inbox[1].end(), [](const Message& m) { return m.kind == MsgKind::ViewState; }), 0);
  state.viewId = kFirstNetworkedView + 1 * kViewsPerActor + 1;  // A's range
  send(2, state);
  send(2, state);
  EXPECT_EQ(dropped, std::vector<PeerId>{2});
}

// A call is passed on as it came: an unreliable one (a repeat meant to
// cross a lossy link fast) is not made to wait behind resends.
TEST_F(Core, ACallIsRelayedAsReliablyAsItCame) {
  start();
  greet(1, "A");
  send(1, create("R", 2));
  greet(2, "B");
  send(2, join("R", "B"));
  Message call;
  call.kind = MsgKind::Rpc;
  call.viewId = 7;
  call.target = static_cast<uint8_t>(RpcTarget::Others);
  call.name = "Ping";
  for (bool reliable : {true, false}) {
    SCOPED_TRACE(reliable);
    inbox[2].clear();
    reliability[2].clear();
    core->received(1, encode(call), 0, reliable);
    ASSERT_EQ(inbox[2].size(), 1u);
    EXPECT_EQ(inbox[2][0].kind, MsgKind::Rpc);
    EXPECT_EQ(reliability[2][0], reliable);
  }
}

TEST_F(Core, NothingBeforeHelloAndAPeerGoneLeavesNoTrace) {
  start();
  core->connected(1);
  send(1, create("R", 2));
  EXPECT_EQ(core->roomCount(), 0u);
  EXPECT_NE(log.back().find("before Hello"), std::string::npos);

  greet(2, "B");
  // The name is still free because the refused create made no room.
  send(2, create("R", 2));
  greet(3, "C");
  send(3, join("R", "C"));
  // Called directly rather than through send(), so the flush has to follow by hand.
  core->disconnected(2);
  core->flush();
  EXPECT_EQ(core->room("R")->master, 2);  // actor 2 (C) is master now
  EXPECT_EQ(core->room("R")->members.size(), 1u);
  core->disconnected(3);
  core->flush();
  EXPECT_EQ(core->roomCount(), 0u);
  EXPECT_EQ(core->peerCount(), 1u);  // the one that never said hello
}

}  // namespace
