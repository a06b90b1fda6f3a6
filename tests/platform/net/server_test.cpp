// Hostile input against a running kxserver: each one is refused with a log
// line, and the server keeps serving the players who behave. Then the
// server under load: passes cut short, and crowds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <tuple>
#include <thread>

#include "net_fixture.h"
#include "platform/net/udp_server.h"
#include "server_process.h"

namespace {

using namespace platform;
using namespace platform::wire;
using net_test::Client;
using net_test::RawClient;
using net_test::ServerProcess;
using net_test::waitFor;

Message hello(const std::string& nick) {
  Message m;
  m.kind = MsgKind::Hello;
  m.text = nick;
  return m;
}

Message joinRoom(const std::string& room, const std::string& nick) {
  Message m;
  m.kind = MsgKind::JoinRoom;
  m.name = room;
  m.text = nick;
  return m;
}

struct Server : ::testing::Test {
  ServerProcess server;
  std::unique_ptr<Client> alice, bob;

  void SetUp() override {
    ASSERT_NE(server.port(), 0) << server.output();
    alice = std::make_unique<Client>(nullptr, "Alice");
    bob = std::make_unique<Client>(nullptr, "Bob");
    for (Client* c : {alice.get(), bob.get()}) {
      c->net.settings().serverPort = server.port();
      c->net.connectUsingSettings();
    }
    ASSERT_TRUE(until([&] { return alice->net.isConnectedAndReady() && bob->net.isConnectedAndReady(); }));
    RoomOptions o;
    o.maxPlayers = 3;
    o.customRoomProperties = {{"scene", std::string("CityMap")}};
    o.customRoomPropertiesForLobby = {"scene"};
    alice->net.createRoom("R", o);
    ASSERT_TRUE(until([&] { return alice->net.inRoom(); }));
    bob->net.joinRoom("R");
    bob->net.setLocalPlayerProperties({{"Ready", false}});
    // Set while the join is under way: it follows the join.
    ASSERT_TRUE(until([&] {
      const NetPlayer* b = alice->net.inRoom() ? alice->net.currentRoom()->player(2) : nullptr;
      return bob->net.inRoom() && b && b->customProperties.count("Ready");
    }));
  }

  bool until(const std::function<bool()>& done, double seconds = 5) {
    return waitFor(done, [&] {
      alice->frames(1);
      bob->frames(1);
    }, seconds);
  }
  // The players who behave still reach each other through the server.
  void stillServing(const std::string& after) {
    EXPECT_TRUE(server.running()) << after;
    bob->probe->events.clear();
    alice->sceneView().RPC("Say", RpcTarget::Others, after);
    EXPECT_TRUE(until([&] { return bob->probe->saw("rpc Say " + after + " from Alice"); })) << after;
  }
  // A raw client in room R as "Mallory" (actor 3).
  RawClient intruder() {
    RawClient m(server.port());
    m.send(hello("Mallory"));
    m.send(joinRoom("R", "Mallory"));
    EXPECT_TRUE(m.await(MsgKind::JoinedRoom));
    until([&] { return alice->net.currentRoom()->playerCount() == 3; });
    return m;
  }
};

TEST_F(Server, MalformedPacketsAreDroppedAndARepeatOffenderIsDisconnected) {
  std::vector<uint8_t> rpc = encode([] {
    Message m;
    m.kind = MsgKind::Rpc;
    m.viewId = 7;
    m.name = "Say";
    m.arg = std::string("x");
    return m;
  }());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logged;
  };
  std::vector<uint8_t> big(kMaxMessageBytes + 100, 0);
  big[0] = kMagic, big[1] = kProtocolVersion, big[2] = static_cast<uint8_t>(MsgKind::Rpc);
  std::vector<Case> cases = {
      {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x00}, "not a message of ours"},
      {"truncated", std::vector<uint8_t>(rpc.begin(), rpc.end() - 3), "truncated"},
      {"oversized", big, "oversized"},
      {"server kind", encode([] {
         Message m;
         m.kind = MsgKind::Welcome;
         return m;
       }()),
       "a server message"},
  };
  RawClient m = intruder();
  for (const auto& c : cases) {
    m.send(c.bytes);
    EXPECT_TRUE(waitFor([&] { return server.printed(c.logged); }, [&] { m.pump(); })) << c.what << "\n" << server.output();
    EXPECT_TRUE(m.connected()) << c.what;  // one bad message is forgiven
    stillServing(c.what);
  }
  // The fifth bad message ends the connection; the room goes on without it.
  m.send(std::vector<uint8_t>{1, 2, 3});
  EXPECT_TRUE(waitFor([&] { return m.closed(); }, [] {}));
  EXPECT_TRUE(server.printed("disconnected after 5 bad messages"));
  EXPECT_TRUE(until([&] { return alice->probe->saw("gone Mallory"); }));
  stillServing("after the offender");
}

TEST_F(Server, AWrongProtocolVersionIsRefused) {
  RawClient m(server.port());
  std::vector<uint8_t> bytes = encode(hello("Old"));
  bytes[1] = kProtocolVersion + 1;
  m.send(bytes);
  auto refused = m.await(MsgKind::Error);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->text.find("protocol version"), std::string::npos);
  EXPECT_TRUE(waitFor([&] { return m.closed(); }, [] {}));
  stillServing("after the old client");
}

TEST_F(Server, NoClientCanActForAnother) {
  RawClient m = intruder();
  // Claiming to be Alice.
  Message claim;
  claim.kind = MsgKind::Rpc;
  claim.viewId = 7;
  claim.actor = 1;
  claim.target = static_cast<uint8_t>(RpcTarget::All);
  claim.name = "Say";
  claim.arg = std::string("claimed");
  m.send(claim);
  // Writing Bob's "Ready".
  Message ready;
  ready.kind = MsgKind::SetPlayerProps;
  ready.actor = 2;
  ready.props = {{"Ready", true}};
  m.send(ready);
  // Closing the room, which only the master may.
  Message close;
  close.kind = MsgKind::SetRoomFlags;
  close.open = false;
  m.send(close);
  // Making a room object, which only the master may.
  Message object;
  object.kind = MsgKind::Instantiate;
  object.actor = 0;
  object.name = "Car";
  object.ids = {kFirstNetworkedView + 1};
  m.send(object);
  EXPECT_TRUE(waitFor([&] { return server.printed("claimed to be actor 1") && server.printed("wrote the properties of actor 2") &&
                                   server.printed("changing the room's open or visible flag from actor 3") &&
                                   server.printed("creating a room object from actor 3"); },
                      [&] { m.pump(); }));
  stillServing("after the forgeries");
  EXPECT_FALSE(bob->probe->saw("rpc Say claimed from Alice"));
  EXPECT_FALSE(netBool(bob->net.localPlayer().customProperties, "Ready", true));
  EXPECT_FALSE(netBool(alice->net.currentRoom()->player(2)->customProperties, "Ready", true));
  EXPECT_TRUE(alice->net.currentRoom()->isOpen);
  EXPECT_EQ(alice->net.findView(kFirstNetworkedView + 1), nullptr);

  // A kick from a non-master arrives stamped with its true sender, who is
  // not the master, so a client can refuse it.
  Message kick = claim;
  kick.actor = 0;
  kick.name = "Say";
  kick.arg = std::string("kick Bob");
  m.send(kick);
  EXPECT_TRUE(until([&] { return bob->probe->saw("rpc Say kick Bob from Mallory"); }));
  const NetPlayer* sender = bob->net.currentRoom()->player(3);
  ASSERT_NE(sender, nullptr);
  EXPECT_FALSE(sender->isMasterClient);
}

// What only the master or an object's owner may do, tried by a member who
// is neither: each is refused with a line, the room is as it was.
TEST_F(Server, AMemberWhoIsNeitherOwnerNorMasterChangesNothing) {
  GameObject* bobsCar = bob->net.instantiate("Car", Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_NE(bobsCar, nullptr);
  const int32_t carID = bobsCar->getComponent<NetworkView>()->viewID;
  ASSERT_TRUE(until([&] { return alice->net.findView(carID) != nullptr; }));
  RawClient m = intruder();  // actor 3

  // Destroying Bob's car, which only Bob or the master may.
  Message destroy;
  destroy.kind = MsgKind::Destroy;
  destroy.viewId = carID;
  destroy.actor = 3;
  m.send(destroy);
  // Creating an object with the first view id of actor 4's range.
  Message object;
  object.kind = MsgKind::Instantiate;
  object.actor = 3;
  object.name = "Car";
  object.ids = {kFirstNetworkedView + 4 * kViewsPerActor, kFirstNetworkedView + 4 * kViewsPerActor + 1};
  m.send(object);
  // Rewriting the room's map, which the lobby lists: the master's to write.
  Message scene;
  scene.kind = MsgKind::SetRoomProps;
  scene.props = {{"scene", std::string("HighwayMap")}};
  m.send(scene);
  EXPECT_TRUE(waitFor([&] { return server.printed("destroyed an object of actor 2") && server.printed("view id 1004000") &&
                                   server.printed("changing a room property published to the lobby from actor 3"); },
                      [&] { m.pump(); }))
      << server.output();
  stillServing("after the refusals");
  EXPECT_NE(alice->net.findView(carID), nullptr);
  EXPECT_NE(bob->net.findView(carID), nullptr);
  EXPECT_EQ(alice->net.findView(kFirstNetworkedView + 4 * kViewsPerActor), nullptr);
  EXPECT_EQ(netString(alice->net.currentRoom()->customProperties, "scene"), "CityMap");
  EXPECT_EQ(netString(bob->net.currentRoom()->customProperties, "scene"), "CityMap");

  // The same set sent back as it stands, with "bots" added (the room's bots
  // button does that), goes through; so does the master's own change.
  Message bots;
  bots.kind = MsgKind::SetRoomProps;
  bots.props = {{"scene", std::string("CityMap")}, {"bots", true}};
  m.send(bots);
  EXPECT_TRUE(until([&] { return netBool(alice->net.currentRoom()->customProperties, "bots"); }));
  alice->net.setRoomProperties({{"scene", std::string("HighwayMap")}});
  EXPECT_TRUE(until([&] { return netString(bob->net.currentRoom()->customProperties, "scene") == "HighwayMap"; }));
}

TEST_F(Server, CapacityAndClosedRoomsAreEnforced) {
  RawClient carol = intruder();  // R is now full (3 of 3)
  RawClient dave(server.port());
  dave.send(hello("Dave"));
  dave.send(joinRoom("R", "Dave"));
  auto full = dave.await(MsgKind::Error);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->code, static_cast<int32_t>(NetError::RoomFull));

  // Closed by the master: refused even with a place free.
  alice->net.setRoomOpen(false);
  ASSERT_TRUE(until([&] { return !alice->net.currentRoom()->isOpen; }));
  Message leave;
  leave.kind = MsgKind::LeaveRoom;
  carol.send(leave);
  ASSERT_TRUE(until([&] { return alice->net.currentRoom()->playerCount() == 2; }));
  dave.received.clear();
  dave.send(joinRoom("R", "Dave"));
  auto closed = dave.await(MsgKind::Error);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, static_cast<int32_t>(NetError::RoomClosed));
  stillServing("after the refused joins");
}

TEST_F(Server, FloodingBeyondTheRateLimitIsDroppedThenDisconnected) {
  RawClient m = intruder();
  Message say;
  say.kind = MsgKind::Rpc;
  say.viewId = 7;
  say.target = static_cast<uint8_t>(RpcTarget::Others);
  say.name = "Ping";
  say.arg = 1;
  for (int i = 0; i < 1000; ++i) m.send(say);
  EXPECT_TRUE(waitFor([&] { return m.closed(); }, [] {}, 10));
  EXPECT_TRUE(server.printed("over its rate limit"));
  EXPECT_TRUE(server.printed("disconnected for flooding"));
  stillServing("after the flood");
  // Bob got at most what the limit let through.
  int pings = 0;
  for (const auto& e : bob->probe->events) pings += e.rfind("rpc Ping", 0) == 0;
  EXPECT_LE(pings, 300);
}

TEST_F(Server, ADeadPeerTimesOutAndTheMasterSwitches) {
  auto zed = std::make_unique<RawClient>(server.port());
  zed->send(hello("Zed"));
  Message create;
  create.kind = MsgKind::CreateRoom;
  create.name = "Z";
  create.text = "Zed";
  zed->send(create);
  ASSERT_TRUE(zed->await(MsgKind::JoinedRoom));
  bob->net.leaveRoom();
  ASSERT_TRUE(until([&] { return bob->net.isConnectedAndReady() && !bob->net.inRoom(); }));
  bob->net.joinRoom("Z");
  ASSERT_TRUE(until([&] { return bob->net.inRoom(); }));
  EXPECT_FALSE(bob->net.isMasterClient());
  // Zed stops answering (its process hangs): the server times it out.
  EXPECT_TRUE(until([&] { return bob->probe->saw("master Bob"); }, 15)) << server.output();
  EXPECT_TRUE(bob->net.isMasterClient());
  EXPECT_TRUE(bob->probe->saw("gone Zed"));
  EXPECT_TRUE(server.printed("disconnected"));
  bob->sceneView().RPC("Say", RpcTarget::All, std::string("alone"));
  EXPECT_TRUE(until([&] { return bob->probe->saw("rpc Say alone from Bob"); }));
}

}  // namespace

namespace {

// A server whose passes stop after two events leaves the rest for the next
// pass and loses none of it: every call of a burst comes back.
TEST(ServerPasses, EventsBeyondAPassLimitWaitForTheNextPass) {
  ServerConfig config;
  config.messagesPerSecond = 0;
  UdpRoomServer server(config, [](LogLevel, const std::string&) {});
  std::string error;
  ASSERT_TRUE(server.listen("127.0.0.1", 0, error)) << error;
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    while (!stop) server.service(1, 2);
  });
  RawClient m(server.port());
  ASSERT_TRUE(m.connected());
  m.send(hello("Mallory"));
  Message create;
  create.kind = MsgKind::CreateRoom;
  create.name = "Burst";
  m.send(create);
  EXPECT_TRUE(m.await(MsgKind::JoinedRoom));
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) {
    Message call;
    call.kind = MsgKind::Rpc;
    call.viewId = 7;
    call.target = static_cast<uint8_t>(RpcTarget::All);
    call.name = "Count";
    call.arg = i;
    m.send(call);
  }
  auto echoes = [&] {
    m.pump();
    return std::count_if(m.received.begin(), m.received.end(), [](const Message& r) { return r.kind == MsgKind::Rpc; });
  };
  EXPECT_TRUE(waitFor([&] { return echoes() == kCalls; }, [] {})) << echoes() << " of " << kCalls << " calls came back";
  stop = true;
  serving.join();
}

// A server on several ports is one lobby: players who came in on different
// ports see each other's rooms, meet in one and race: their cars and car
// states pass between the ports.
TEST(ServerPorts, PlayersOnDifferentPortsMeetInOneRoom) {
  ServerProcess server({"--quiet", "--ports", "3"});
  const std::vector<uint16_t> ports = server.ports();
  ASSERT_EQ(ports.size(), 3u) << server.output();
  EXPECT_EQ(std::set<uint16_t>(ports.begin(), ports.end()).size(), 3u);
  RawClient ann(ports[0]), bob(ports[2]);
  ASSERT_TRUE(ann.connected() && bob.connected());
  ann.send(hello("Ann"));
  bob.send(hello("Bob"));
  Message lobby;
  lobby.kind = MsgKind::JoinLobby;
  bob.send(lobby);
  Message create;
  create.kind = MsgKind::CreateRoom;
  create.name = "Across";
  create.options.maxPlayers = 2;
  ann.send(create);
  ASSERT_TRUE(ann.await(MsgKind::JoinedRoom));
  ASSERT_TRUE(waitFor([&] {
    for (const auto& m : bob.received)
      for (const auto& r : m.rooms)
        if (m.kind == MsgKind::RoomList && r.name == "Across") return true;
    return false;
  }, [&] { bob.pump(); })) << "the room made on one port is listed on another";
  bob.send(joinRoom("Across", "Bob"));
  auto joined = bob.await(MsgKind::JoinedRoom);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->players.size(), 2u);

  // A car's state from each side reaches the other, stamped with its sender.
  auto state = [](int32_t actor, float x) {
    Message m;
    m.kind = MsgKind::ViewState;
    m.viewId = kFirstNetworkedView + actor * kViewsPerActor;
    m.values = {x, 0.f, 0.f};
    return m;
  };
  for (auto [from, to, actor] : {std::tuple{&ann, &bob, 1}, std::tuple{&bob, &ann, 2}}) {
    Message car;
    car.kind = MsgKind::Instantiate;
    car.actor = actor;
    car.name = "Car";
    car.ids = {kFirstNetworkedView + actor * kViewsPerActor};
    from->send(car);
    ASSERT_TRUE(to->await(MsgKind::Instantiate)) << "actor " << actor;
    from->send(encode(state(actor, 12.5f)), false);
    ASSERT_TRUE(waitFor([&] {
      for (const auto& m : to->received)
        if (m.kind == MsgKind::ViewState && m.actor == actor) return true;
      return false;
    }, [&] { to->pump(); })) << "actor " << actor << "'s state";
  }
  EXPECT_TRUE(server.running());
}

// A crowd far larger than the server's first window of peer slots arrives at
// once, leaves, and comes back: every client gets in and is greeted each time.
TEST(ServerCrowd, ACrowdArrivingAtOnceIsGreetedAndCanComeBack) {
  ServerProcess server({"--quiet"});
  ASSERT_NE(server.port(), 0) << server.output();
  constexpr int kClients = 700;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<ClientTransport>> crowd;
    NetworkSettings s;
    s.serverPort = server.port();
    for (int i = 0; i < kClients; ++i) {
      crowd.push_back(makeUdpTransport());
      crowd.back()->connect(s);
    }
    std::vector<char> connected(kClients, 0), greeted(kClients, 0);
    int greetings = 0;
    auto pumpAll = [&] {
      for (int i = 0; i < kClients; ++i) {
        std::vector<ClientTransport::Event> events;
        crowd[static_cast<size_t>(i)]->poll(events);
        for (auto& e : events) {
          if (e.type == ClientTransport::Event::Connected) {
            connected[static_cast<size_t>(i)] = 1;
            crowd[static_cast<size_t>(i)]->send(encode(hello("Guest" + std::to_string(i))), true);
          } else if (e.type == ClientTransport::Event::Data) {
            auto d = decode(e.data);
            if (d.message && d.message->kind == MsgKind::Welcome && !greeted[static_cast<size_t>(i)]++) ++greetings;
          }
        }
      }
    };
    EXPECT_TRUE(waitFor([&] { return greetings == kClients; }, pumpAll, 10))
        << "round " << round << ": " << greetings << " of " << kClients << " greeted";
    crowd.clear();  // all leave at once
    // Long enough for the server to notice and give back the slots.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }
  EXPECT_TRUE(server.running());
}

}  // namespace
