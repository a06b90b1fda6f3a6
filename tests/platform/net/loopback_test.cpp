// The service's flows through the in-process server: several clients, each a
// world of its own, on stepped clocks.

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform;
using net_test::Client;
using net_test::settle;

// The two properties differ in one way: "scene" is also named for the lobby and "secret" is not,
// so a listing that shows "secret" has leaked a room-only key. With two places, a third client can
// get in only after one of the first two has gone.
RoomOptions twoPlayers() {
  RoomOptions o;
  o.maxPlayers = 2;
  o.customRoomProperties = {{"scene", std::string("Track")}, {"secret", 5}};
  o.customRoomPropertiesForLobby = {"scene"};
  return o;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own server and can
// expect literal actor numbers and view ids. The server is declared before the clients because
// members are initialised in declaration order and both clients are built from it.
struct Room : ::testing::Test {
  std::shared_ptr<LoopbackServer> server = std::make_shared<LoopbackServer>();
  Client a{server, "Alice"};
  Client b{server, "Bob"};

  // A failed ASSERT returns from this helper only, not from the test that called it, so the lines
  // after the call still run.
  void connect(Client& c) {
    ASSERT_TRUE(c.net.connectUsingSettings());
    settle({&c});
    ASSERT_EQ(c.net.state(), ClientState::ConnectedToMaster);
  }
  // Alice creates "R" and Bob joins it.
  void meet() {
    // The order matters to the tests that follow: Alice connects first and makes the room, so she
    // is actor 1 and master client, and Bob is actor 2. The room has to be settled on the server
    // before Bob asks for it by name.
    connect(a);
    connect(b);
    a.net.createRoom("R", twoPlayers());
    settle({&a, &b});
    b.net.joinRoom("R");
    settle({&a, &b});
    ASSERT_TRUE(a.net.inRoom());
    ASSERT_TRUE(b.net.inRoom());
  }
};

TEST_F(Room, ConnectLobbyAndTheRoomListAsChanges) {
  connect(a);
  connect(b);
  EXPECT_TRUE(b.probe->saw("connected"));
  EXPECT_STREQ(toString(b.net.state()), "ConnectedToMaster");
  b.net.joinLobby();
  settle({&b});
  EXPECT_TRUE(b.net.inLobby());

  a.net.createRoom("R", twoPlayers());
  settle({&a, &b});
  // The whole list is compared, so this also proves the order, "created" before "joined", and that
  // Alice, who never entered the lobby, was told nothing else.
  EXPECT_EQ(a.probe->events, (std::vector<std::string>{"connected", "created", "joined"}));
  EXPECT_TRUE(a.net.isMasterClient());
  // Stops the test here if no listing came, since back() on an empty vector is undefined.
  ASSERT_FALSE(b.probe->rooms.empty());
  RoomInfo listed = b.probe->rooms.back();
  EXPECT_EQ(listed.name, "R");
  EXPECT_EQ(listed.playerCount, 1);
  EXPECT_EQ(listed.maxPlayers, 2);
  // Only the keys published to the lobby are listed.
  EXPECT_EQ(listed.customProperties, (NetProperties{{"scene", std::string("Track")}}));

  // Closing the room lists it as closed; the last player leaving lists it as gone.
  b.probe->rooms.clear();
  a.net.setRoomOpen(false);
  settle({&a, &b});
  ASSERT_FALSE(b.probe->rooms.empty());
  EXPECT_FALSE(b.probe->rooms.back().isOpen);
  a.net.leaveRoom();
  settle({&a, &b});
  // The list was not cleared after the closing, so the removal has to be the newest entry to be
  // seen here.
  EXPECT_TRUE(b.probe->rooms.back().removedFromList);
  EXPECT_TRUE(a.probe->saw("left room"));
  EXPECT_EQ(a.net.state(), ClientState::ConnectedToMaster);
}

TEST_F(Room, JoiningSeesPlayersAndPropertiesAndUniqueNames) {
  // Name and properties are set before there is any connection, so they have to travel with the
  // join. The second Alice is renamed on joining, and Bob's own client must take over the new name
  // too.
  b.net.setNickName("Alice");
  b.net.setLocalPlayerProperties({{"Ready", false}});
  meet();
  EXPECT_TRUE(a.probe->saw("entered Alice (2)"));
  EXPECT_EQ(b.net.nickName(), "Alice (2)");
  const NetRoom* room = b.net.currentRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->playerCount(), 2);
  EXPECT_EQ(netString(room->customProperties, "scene"), "Track");
  // Players stand in the order they joined: index 0 is the room's maker in Bob's copy, and index 1
  // is Bob in Alice's copy.
  EXPECT_TRUE(room->players[0].isMasterClient);
  EXPECT_FALSE(b.net.isMasterClient());
  EXPECT_EQ(a.net.currentRoom()->players[1].customProperties, (NetProperties{{"Ready", false}}));
}

TEST_F(Room, PropertyChangesTakeEffectOnTheEcho) {
  meet();
  b.net.setLocalPlayerProperties({{"Ready", true}});
  EXPECT_FALSE(netBool(b.net.localPlayer().customProperties, "Ready"));  // not before the server says so
  settle({&a, &b});
  EXPECT_TRUE(netBool(b.net.localPlayer().customProperties, "Ready"));
  EXPECT_TRUE(a.probe->saw("player Bob Ready=true"));
  EXPECT_TRUE(b.probe->saw("player Bob Ready=true"));

  // Bob is not the master client, yet his change to the room must reach Alice's copy as well.
  b.net.setRoomProperties({{"bots", true}});
  settle({&a, &b});
  EXPECT_TRUE(netBool(a.net.currentRoom()->customProperties, "bots"));
  EXPECT_TRUE(a.probe->saw("room bots=true"));
  // Removing a key: an empty value.
  b.net.setRoomProperties({{"bots", NetValue{}}});
  settle({&a, &b});
  // Counting the key tells a removed entry from one that is still there with an empty value.
  EXPECT_EQ(a.net.currentRoom()->customProperties.count("bots"), 0u);
}

TEST_F(Room, RemoteCallsReachTheirTargetsWithTheTrueSender) {
  meet();
  struct Case {
    bool fromBob;
    RpcTarget target;
    bool alice, bob;  // who receives it
  };
  // Alice is the master client.
  for (Case c : {Case{true, RpcTarget::All, true, true}, Case{true, RpcTarget::Others, true, false},
                 Case{true, RpcTarget::MasterClient, true, false}, Case{false, RpcTarget::MasterClient, true, false},
                 Case{false, RpcTarget::Others, false, true}, Case{true, RpcTarget::AllBuffered, true, true},
                 Case{true, RpcTarget::OthersBuffered, true, false}}) {
    // Several cases expect the very same line, such as "rpc Say hi from Bob", so events left from
    // an earlier case would satisfy a later one.
    a.probe->events.clear();
    b.probe->events.clear();
    Client& from = c.fromBob ? b : a;
    EXPECT_TRUE(from.sceneView().RPC("Say", c.target, std::string("hi")));
    settle({&a, &b});
    std::string line = std::string("rpc Say hi from ") + (c.fromBob ? "Bob" : "Alice");
    std::string label = std::string(c.fromBob ? "Bob" : "Alice") + " to " + std::to_string(int(c.target));
    EXPECT_EQ(a.probe->saw(line), c.alice) << label;
    EXPECT_EQ(b.probe->saw(line), c.bob) << label;
  }
}

// A call runs only what the receiver's type declared callable from the
// network, and only from the senders it named; anything else is refused on
// the receiver with one line naming the sender, the view and the method.
TEST_F(Room, OnlyDeclaredCallsRunAndOnlyFromTheirSenders) {
  meet();  // Alice is the master client
  // The car is Bob's, which gives the table a view whose owner is not the master client. It must
  // be settled before Alice can look up her copy by id.
  GameObject* bobsCar = b.net.instantiate("Car", Vec3(0), Quat(1, 0, 0, 0));
  settle({&a, &b});
  const int carID = bobsCar->getComponent<NetworkView>()->viewID;
  // A call runs on the receiver's own copy of the object, so each side needs a probe on its car to
  // record it.
  bobsCar->addComponent<net_test::Probe>();
  a.net.findView(carID)->gameObject().addComponent<net_test::Probe>();
  struct Case {
    const char* what;
    bool fromBob;
    bool onCar;  // Bob's networked car, else the scene's view
    const char* method;
    const char* refusedBecause;  // null: it runs
  };
  // Owner calls depend on the view: on the scene's view Alice passes as its owner while she is
  // master client, but on Bob's car she is refused although she is still master.
  const Case cases[] = {
      {"a plain operation", false, false, "Quiet", "no operation of that name is callable from the network"},
      {"an operation nobody has", false, false, "Nothing", "no operation of that name is callable from the network"},
      {"a master call from Bob", true, false, "MasterSays", "only the master client may send it"},
      {"a master call from Alice", false, false, "MasterSays", nullptr},
      {"an owner call on the scene's view from Bob", true, false, "OwnerSays", "only the view's owner may send it"},
      {"an owner call on the scene's view from Alice", false, false, "OwnerSays", nullptr},
      {"an owner call on Bob's car from Alice", false, true, "OwnerSays", "only the view's owner may send it"},
      {"an owner call on Bob's car from Bob", true, true, "OwnerSays", nullptr},
      {"a room call from Bob", true, false, "Say", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client& from = c.fromBob ? b : a;
    Client& to = c.fromBob ? a : b;
    NetworkView* view = c.onCar ? from.net.findView(carID) : &from.sceneView();
    ASSERT_NE(view, nullptr);
    net_test::Probe* probe = c.onCar ? to.net.findView(carID)->gameObject().getComponent<net_test::Probe>() : to.probe;
    probe->events.clear();
    to.t.log().clear();
    // Sending succeeds even for calls that will be refused: the receiver decides, and the sender's
    // return value does not show it.
    ASSERT_TRUE(from.net.rpc(*view, c.method, RpcTarget::Others, std::string("x")));
    settle({&a, &b});
    const std::string ran = std::string("rpc ") + c.method + " x from " + (c.fromBob ? "Bob" : "Alice");
    EXPECT_EQ(probe->saw(ran), c.refusedBecause == nullptr);
    int refusals = 0;
    // Each comparison adds 0 or 1, so this counts the matching lines and a refusal logged twice
    // would fail.
    for (const auto& l : to.t.log().lines()) refusals += l.text.find("refused remote call") != std::string::npos;
    if (c.refusedBecause) {
      EXPECT_EQ(refusals, 1);
      const std::string line = std::string("refused remote call '") + c.method + "' on view " + std::to_string(view->viewID);
      EXPECT_TRUE(to.t.log().contains(line));
      EXPECT_TRUE(to.t.log().contains(std::string("from actor ") + (c.fromBob ? "2 ('Bob')" : "1 ('Alice')")));
      EXPECT_TRUE(to.t.log().contains(c.refusedBecause));
    } else {
      EXPECT_EQ(refusals, 0);
    }
  }
  // Called here, not over the network, a plain operation runs as ever.
  EXPECT_TRUE(a.t.world.registry().call(*a.probe, "Quiet", platform::Arg(std::string("local"))));
  // A local call has no network sender, so nothing follows "from".
  EXPECT_TRUE(a.probe->saw("rpc Quiet local from "));
}

TEST_F(Room, BufferedCallsReachALaterJoinerAndLeaveWithTheirSender) {
  connect(a);
  a.net.createRoom("R", twoPlayers());
  settle({&a});
  // Bob is not connected yet, so whatever he sees of these three calls later can only come from
  // the room's buffer. Calls 1 and 3 are kept and call 2 is not.
  a.sceneView().RPC("Ping", RpcTarget::AllBuffered, 1);
  a.sceneView().RPC("Ping", RpcTarget::All, 2);  // not kept
  a.sceneView().RPC("Ping", RpcTarget::OthersBuffered, 3);
  settle({&a});
  connect(b);
  b.net.joinRoom("R");
  settle({&a, &b});
  std::vector<std::string> calls;
  // rfind with position 0 can match only at the start, which makes it a prefix test; the probe's
  // other events, such as joining, are skipped.
  for (const auto& e : b.probe->events)
    if (e.rfind("rpc", 0) == 0) calls.push_back(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"rpc Ping 1 from Alice", "rpc Ping 3 from Alice"}));

  // Once Alice leaves (cleanup on), a third player gets none of her calls.
  a.net.leaveRoom();
  settle({&a, &b});
  // Bob staying behind keeps the room alive, and Alice's place is free for Carol.
  Client c{server, "Carol"};
  connect(c);
  c.net.joinRoom("R");
  settle({&b, &c});
  for (const auto& e : c.probe->events) EXPECT_NE(e.rfind("rpc", 0), 0u) << e;
}

TEST_F(Room, MasterLeavingSwitchesTheMaster) {
  meet();
  a.net.leaveRoom();
  settle({&a, &b});
  EXPECT_TRUE(b.probe->saw("gone Alice"));
  EXPECT_TRUE(b.probe->saw("master Bob"));
  EXPECT_TRUE(b.net.isMasterClient());
  EXPECT_EQ(b.net.currentRoom()->playerCount(), 1);
  // Same when the master's connection dies.
  Client c{server, "Carol"};
  connect(c);
  c.net.joinRoom("R");
  settle({&b, &c});
  // Carol is the only player left, so the role Bob took over from Alice passes on to her.
  b.net.disconnect();
  settle({&b, &c});
  EXPECT_TRUE(b.probe->saw("disconnected ClientRequest"));
  EXPECT_TRUE(c.net.isMasterClient());
}

TEST_F(Room, JoinFailuresAreReported) {
  meet();
  Client c{server, "Carol"};
  connect(c);
  // Each failed attempt is settled before the next, and leaves Carol connected and able to try
  // again. The codes expected below follow the calls: 3 for the full room, 2 for the unknown name,
  // 5 for no random match, 1 for the name already taken.
  c.net.joinRoom("R");  // full
  settle({&c});
  c.net.joinRoom("nowhere");
  settle({&c});
  c.net.joinRandomRoom();  // nothing open with a place
  settle({&c});
  c.net.createRoom("R", twoPlayers());  // taken
  settle({&c});
  EXPECT_EQ(c.probe->events, (std::vector<std::string>{"connected", "join failed 3", "join failed 2", "random failed 5", "create failed 1"}));
  EXPECT_EQ(c.net.state(), ClientState::ConnectedToMaster);

  // A closed room refuses even with a free place; only the master may close it.
  b.net.leaveRoom();
  settle({&a, &b});
  EXPECT_FALSE(b.net.setRoomOpen(false));
  a.net.setRoomOpen(false);
  settle({&a});
  c.net.joinRoom("R");
  settle({&c});
  EXPECT_TRUE(c.probe->saw("join failed 4"));
}

TEST_F(Room, NetworkedObjectsWithViewIdsOwnersAndStreams) {
  meet();
  GameObject* mine = a.net.instantiate("Car", Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  ASSERT_NE(mine, nullptr);
  auto* view = mine->getComponent<NetworkView>();
  // Alice is actor 1; scene views (the probe's 7, a traffic pool's 1001...) keep ids below 1,000,000.
  EXPECT_EQ(view->viewID, 1001001);
  // A child's view takes the next id after its parent's, 1001002 after 1001001. Both are checked
  // before any settling, so the maker assigns them without waiting for the server.
  EXPECT_EQ(mine->find("Wheel")->getComponent<NetworkView>()->viewID, 1001002);
  EXPECT_TRUE(view->isMine());
  settle({&a, &b});
  NetworkView* theirs = b.net.findView(1001001);
  ASSERT_NE(theirs, nullptr);
  EXPECT_FALSE(theirs->isMine());
  ASSERT_NE(b.net.ownerOf(*theirs), nullptr);
  EXPECT_EQ(b.net.ownerOf(*theirs)->nickName, "Alice");
  EXPECT_EQ(theirs->transform().position(), Vec3(1, 2, 3));

  // The owner's stream moves the copy.
  mine->transform().setPosition(Vec3(5, 0, 0));
  settle({&a, &b}, 12);
  EXPECT_EQ(theirs->transform().position(), Vec3(5, 0, 0));
  // Bob cannot move it by streaming (his copy is not his).
  theirs->transform().setPosition(Vec3(9, 9, 9));
  settle({&a, &b}, 12);
  EXPECT_EQ(mine->transform().position(), Vec3(5, 0, 0));

  // A later joiner gets the object; the owner leaving takes it away after the player-left notice.
  a.net.leaveRoom();
  settle({&a, &b});
  // Looked up again by id because the earlier pointer to Bob's copy may no longer point at a live
  // object.
  EXPECT_EQ(b.net.findView(1001001), nullptr);
  EXPECT_TRUE(b.probe->saw("gone Alice"));
}

TEST_F(Room, ARoomObjectStaysWhenItsMakerLeaves) {
  meet();
  EXPECT_EQ(b.net.instantiateRoomObject("Car", Vec3(0), Quat(1, 0, 0, 0)), nullptr);  // not the master
  GameObject* relay = a.net.instantiateRoomObject("Car", Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_NE(relay, nullptr);
  // The id is saved now because Alice's copy, and the pointer to it, goes when she leaves the
  // room.
  int id = relay->getComponent<NetworkView>()->viewID;
  EXPECT_EQ(id, 1000001);
  EXPECT_TRUE(relay->getComponent<NetworkView>()->isMine());
  settle({&a, &b});
  ASSERT_NE(b.net.findView(id), nullptr);
  EXPECT_FALSE(b.net.findView(id)->isMine());

  a.net.leaveRoom();
  settle({&a, &b});
  // Gone from the client that left, kept by the room; the new master controls it.
  EXPECT_EQ(a.net.findView(id), nullptr);
  NetworkView* kept = b.net.findView(id);
  ASSERT_NE(kept, nullptr);
  // Control of a room object follows the master client, so the same copy that was not Bob's before
  // Alice left is his now.
  EXPECT_TRUE(kept->isMine());
  // And a later joiner gets it.
  Client c{server, "Carol"};
  connect(c);
  c.net.joinRoom("R");
  settle({&b, &c});
  EXPECT_NE(c.net.findView(id), nullptr);
}

TEST_F(Room, LevelLoadsForAllAndLaterMessagesWaitForIt) {
  // Both flags are set before the join, since a client with the flag set also loads the room's
  // level on joining.
  a.net.automaticallySyncScene = true;
  b.net.automaticallySyncScene = true;
  meet();
  b.net.loadLevel("Track");  // not the master: only Bob
  settle({&a, &b});
  EXPECT_EQ(a.t.world.scenes().activeSceneName(), "Lobby");
  // Puts Bob back where Alice is, so that his next change to "Track" can only come from her. The
  // load replaces the scene's objects, so the probe pointer has to be fetched again.
  b.t.world.scenes().loadNow("Lobby");
  b.probe = b.t.world.find("Probe")->getComponent<net_test::Probe>();

  a.net.loadLevel("Track");
  a.frames(1);  // sent with this frame's messages
  // Only Alice is stepped here; Bob's world stands still until his own frame below, and that
  // single frame must be enough to bring him to the new scene.
  settle({&a});
  EXPECT_EQ(a.t.world.scenes().activeSceneName(), "Track");
  b.frames(1);
  EXPECT_EQ(b.t.world.scenes().activeSceneName(), "Track");

  // A later joiner loads the room's level on joining.
  Client c{server, "Carol"};
  c.net.automaticallySyncScene = true;
  // Frees a place for Carol, as the room holds two.
  b.net.leaveRoom();
  settle({&a, &b});
  connect(c);
  c.net.joinRoom("R");
  settle({&a, &c});
  EXPECT_EQ(c.t.world.scenes().activeSceneName(), "Track");
}

TEST_F(Room, BadInputFromTheNetworkLogsOneLineAndChangesNothing) {
  meet();
  struct Case {
    const char* what;
    int viewID;
    const char* method;
    const char* logged;
  };
  for (Case c : {Case{"unknown view", 4242, "Ping", "unknown view id 4242"}, Case{"no receiver", 7, "Nothing", "no operation of that name is callable from the network"}}) {
    b.t.log().clear();
    NetworkView& v = a.sceneView();
    int keep = v.viewID;
    // The id is changed only for the sending, to address a view Bob lacks or a method his view 7
    // does not have, and is restored before anything else uses the view.
    v.viewID = c.viewID;
    v.RPC(c.method, RpcTarget::Others, 1);
    v.viewID = keep;
    settle({&a, &b});
    EXPECT_TRUE(b.t.log().contains(c.logged)) << c.what;
    EXPECT_TRUE(b.net.inRoom()) << c.what;
  }
  // Broken or unexpected messages from the server: one line each, nothing changes.
  {
    // A copy, not a reference: currentRoom() gives the live room, which would change along with
    // any damage and hide it.
    NetRoom before = *b.net.currentRoom();
    auto props = [](int32_t actor) {
      wire::Message m;
      m.kind = wire::MsgKind::PlayerProps;
      m.actor = actor;
      m.props = {{"Ready", true}};
      return wire::encode(m);
    };
    std::vector<uint8_t> truncated = props(1);
    // One byte short, the message still begins like a valid one for Alice, so it tests that
    // nothing is applied before the whole has been decoded.
    truncated.pop_back();
    struct Bad {
      const char* what;
      std::vector<uint8_t> bytes;
      const char* logged;
    };
    for (const Bad& bad : {Bad{"garbage", {9, 9, 9}, "malformed message"}, Bad{"truncated", truncated, "malformed message"},
                           Bad{"unknown player", props(77), "unknown player 77"}}) {
      b.t.log().clear();
      // Peer 2 is Bob, the second to connect; the bytes reach him as if the server had sent them.
      server->inject(2, bad.bytes);
      b.frames(1);
      int lines = 0;
      for (const auto& l : b.t.log().lines()) lines += l.text.find(bad.logged) != std::string::npos;
      EXPECT_EQ(lines, 1) << bad.what;
      EXPECT_TRUE(b.net.inRoom()) << bad.what;
      EXPECT_EQ(b.net.currentRoom()->players.size(), before.players.size()) << bad.what;
      // Player 0 is Alice, whom the truncated message addresses: had it been half applied, "Ready"
      // would turn up in her properties.
      EXPECT_EQ(b.net.currentRoom()->players[0].customProperties, before.players[0].customProperties) << bad.what;
    }
  }
  // A call for an object destroyed this frame.
  GameObject* car = a.net.instantiate("Car", Vec3(0), Quat(1, 0, 0, 0));
  settle({&a, &b});
  NetworkView* copy = b.net.findView(1001001);
  ASSERT_NE(copy, nullptr);
  car->getComponent<NetworkView>()->RPC("Ping", RpcTarget::Others, 1);
  // Only Alice runs, so the call is sent while Bob has not yet read it. His copy is then destroyed
  // before his next frame, and the call arrives for an object that is gone.
  a.frames(2);
  b.t.log().clear();
  b.t.world.destroy(&copy->gameObject());
  b.frames(2);
  EXPECT_TRUE(b.t.log().contains("remote call 'Ping'")) << "a call for a destroyed object";
}

TEST(Loopback, ADroppedPeerIsToldAndLeavesItsRoom) {
  auto server = std::make_shared<LoopbackServer>();
  Client a{server, "Alice"}, b{server, "Bob"};
  a.net.connectUsingSettings();
  b.net.connectUsingSettings();
  settle({&a, &b});
  a.net.createRoom("R", twoPlayers());
  settle({&a, &b});
  b.net.joinRoom("R");
  settle({&a, &b});
  // Peer 1 is Alice, who connected first. The cut comes from the server's side, so her reason is
  // ConnectionLost and not the ClientRequest a client gets when it disconnects by itself.
  server->dropPeer(1);
  settle({&a, &b});
  EXPECT_TRUE(a.probe->saw("disconnected ConnectionLost"));
  EXPECT_EQ(a.net.state(), ClientState::Disconnected);
  // For those who stay, a lost connection looks the same as leaving: the player is reported gone
  // and the master role moves on.
  EXPECT_TRUE(b.probe->saw("gone Alice"));
  EXPECT_TRUE(b.net.isMasterClient());
}

}  // namespace
