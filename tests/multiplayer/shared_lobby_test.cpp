// One lobby over several room servers: redis-server on a free loopback port,
// three kxserver processes sharing it, and players logged in to different
// servers who find each other's rooms, are sent on to the server holding the
// room, and race there. Servers and Redis are killed for real.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "online_clients.h"
#include "platform/net/protocol.h"
#include "platform/net/redis_process.h"
#include "platform/racing/race_controller.h"
#include "support/run_command.h"

namespace online_test {
namespace {

using platform::wire::Message;
using platform::wire::MsgKind;

class SharedLobby : public Online {
 protected:
  explicit SharedLobby(std::vector<std::string> extra = {}, std::string password = {}) : redis(std::move(password)) {
    server = nullptr;
    for (int i = 0; i < 3; ++i) servers.push_back(startServer(extra));
  }
  void SetUp() override {
    if (!net_test::RedisProcess::available()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    for (auto& s : servers) ASSERT_NE(s->port(), 0) << s->output();
  }
  std::unique_ptr<net_test::ServerProcess> startServer(std::vector<std::string> args) {
    args.insert(args.end(), {"--directory", redis.url(), "--public-address", "127.0.0.1:0"});
    return std::make_unique<net_test::ServerProcess>(std::move(args));
  }
  // The next player logs in to this server.
  void at(int index) { udpPort = servers[index]->port(); }
  bool listed(Client& c, const std::string& room) {
    platform::GameObject* line = c.world.find("OnlineMenu/RoomList/Content/" + room, true);
    return line && !line->destroying();
  }
  Client& browsing(int index, const std::string& nick) {
    at(index);
    Client& c = loggedIn(nick);
    c.click("OnlineMenu/Selection/ShowRooms");
    return c;
  }
  // Joins through the room list, waiting for the room to be listed first.
  void joinListed(Client& c, const std::string& room) {
    EXPECT_TRUE(until([&] { return listed(c, room); }, 5)) << room << " never listed";
    c.click("OnlineMenu/RoomList/Content/" + room + "/Join");
    EXPECT_TRUE(until([&] { return c.net().inRoom(); }, 5)) << c.net().nickName() << " did not get into " << room;
  }
  // Hello under a nickname: Welcome, or the refusal.
  std::optional<Message> greet(net_test::RawClient& c, const std::string& nick) {
    Message h;
    h.kind = MsgKind::Hello;
    h.text = nick;
    c.send(h);
    std::optional<Message> answer;
    until([&] {
      c.pump();
      for (const auto& m : c.received)
        if (m.kind == MsgKind::Welcome || m.kind == MsgKind::Error) return answer = m, true;
      return false;
    }, 3);
    return answer;
  }
  // Whether a newcomer gets in under the nickname within the time.
  bool freeWithin(int server, const std::string& nick, double seconds) {
    return until([&] {
      net_test::RawClient c(servers[server]->port());
      auto answer = greet(c, nick);
      return answer && answer->kind == MsgKind::Welcome;
    }, seconds);
  }
  static platform::RaceController* race(Client& c) { return c.world.findObjectOfType<platform::RaceController>(); }
  // Both ready, the master starts; the master drives off and wins.
  void raceToTheEnd(Client& master, Client& other, const std::function<void()>& midway = {}) {
    master.click("OnlineMenu/PlayerList/Ready");
    other.click("OnlineMenu/PlayerList/Ready");
    ASSERT_TRUE(until([&] { return master.active("OnlineMenu/PlayerList/Start"); }, 5));
    master.click("OnlineMenu/PlayerList/Start");
    ASSERT_TRUE(until([&] { return race(master) && race(other) && race(master)->raceStarted(); }, 60));
    for (Client* c : {&master, &other}) race(*c)->maxDistance = 40;
    race(master)->SetAutopilot(true);
    if (midway) {
      frames(60);
      EXPECT_FALSE(master.active("Canvas/Results/Content/Outcome")) << "the race ended before midway";
      midway();
    }
    ASSERT_TRUE(until([&] { return master.active("Canvas/Results/Content/Outcome") && other.active("Canvas/Results/Content/Outcome"); },
                      120));
    EXPECT_EQ(master.text("Canvas/Results/Content/Outcome"), "Win!");
    EXPECT_EQ(other.text("Canvas/Results/Content/Outcome"), "Lose!");
  }

  net_test::RedisProcess redis;
  std::vector<std::unique_ptr<net_test::ServerProcess>> servers;
};

TEST_F(SharedLobby, PlayersOnTwoServersMeetInOneRoomAndRace) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  ASSERT_TRUE(alice.net().inRoom());
  Client& bob = browsing(1, "Bob");
  joinListed(bob, "Room_A");
  // Bob was sent on to the server that holds the room; to him it was one join.
  EXPECT_EQ(bob.panel(), "PlayerList");
  EXPECT_EQ(bob.net().currentRoom()->playerCount(), 2);
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 2);
  EXPECT_TRUE(until([&] { return alice.active("OnlineMenu/PlayerList/Content/Bob"); }, 2));
  EXPECT_TRUE(servers[1]->printed("goes on to 127.0.0.1:" + std::to_string(servers[0]->port()))) << servers[1]->output();
  EXPECT_TRUE(servers[0]->printed("took the seat kept in room 'Room_A'")) << servers[0]->output();
  // His nickname went with him: it is still in use on the server he left.
  net_test::RawClient other(servers[1]->port());
  auto refused = greet(other, "Bob");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, static_cast<int32_t>(platform::NetError::NicknameTaken));
  raceToTheEnd(alice, bob);
}

TEST_F(SharedLobby, AJoinMovingToAnotherServerShowsTheJoiningPanelAndARefusalThere) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  ASSERT_TRUE(alice.net().inRoom());
  Client& bob = browsing(1, "Bob");
  ASSERT_TRUE(until([&] { return listed(bob, "Room_A"); }, 5));
  // Only Bob plays on: he is sent on and is on his way to Alice's server.
  auto playAlone = [&](Client& c, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      c.world.runFrames(1, 1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  bob.click("OnlineMenu/RoomList/Content/Room_A/Join");
  ASSERT_TRUE(playAlone(bob, [&] { return bob.net().joiningElsewhere(); }));
  EXPECT_EQ(bob.panel(), "Joining");
  EXPECT_EQ(bob.text("OnlineMenu/Joining/Title"), "Joining the room...");
  EXPECT_FALSE(bob.active("OnlineMenu/Joining/Back"));
  // Alice closes her room before he takes his seat: he is told so, on the same panel.
  alice.during([&] { alice.net().setRoomOpen(false); });
  ASSERT_TRUE(playAlone(alice, [&] { return servers[0]->printed("room 'Room_A' closed"); })) << servers[0]->output();
  ASSERT_TRUE(until([&] { return !bob.net().joiningElsewhere(); }, 5));
  EXPECT_FALSE(bob.net().inRoom());
  EXPECT_EQ(bob.panel(), "Joining");
  EXPECT_EQ(bob.text("OnlineMenu/Joining/Title"), "Could not join the room");
  EXPECT_EQ(bob.text("OnlineMenu/Joining/Note"), "The room is closed.");
  ASSERT_TRUE(bob.active("OnlineMenu/Joining/Back"));
  bob.click("OnlineMenu/Joining/Back");
  EXPECT_EQ(bob.panel(), "Selection");
  EXPECT_TRUE(bob.net().isConnectedAndReady());
}

TEST_F(SharedLobby, AHopToAServerThatCannotBeReachedEndsAtTheLoginSayingWhyAndFreesTheNickname) {
  // A server that tells the lobby a wrong address for itself.
  net_test::ServerProcess astray({"--directory", redis.url(), "--public-address", "127.0.0.1:9"});
  ASSERT_NE(astray.port(), 0) << astray.output();
  udpPort = astray.port();
  Client& alice = creator("Alice", "Room_X");
  ASSERT_TRUE(alice.net().inRoom());
  Client& bob = browsing(1, "Bob");
  ASSERT_TRUE(until([&] { return listed(bob, "Room_X"); }, 5));
  bob.click("OnlineMenu/RoomList/Content/Room_X/Join");
  ASSERT_TRUE(until([&] { return bob.net().joiningElsewhere(); }, 5));
  EXPECT_EQ(bob.panel(), "Joining");
  // Bob left his server for the room's: his nickname is free at once, not when the seat runs out.
  EXPECT_TRUE(freeWithin(2, "Bob", 3));
  ASSERT_TRUE(until([&] { return bob.panel() == "Login"; }, 20)) << bob.panel();
  EXPECT_EQ(bob.net().lastDisconnect(), platform::DisconnectCause::ServerUnreachable);
  EXPECT_EQ(bob.text("OnlineMenu/Login/Reason"), "The server could not be reached.");
}

TEST_F(SharedLobby, QuickMatchFillsRoomsAcrossServers) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  // Wait until the other servers list Alice's room.
  Client& watcher = browsing(1, "Watcher");
  ASSERT_TRUE(until([&] { return listed(watcher, "Room_A"); }, 5));

  // Bob, on another server, is matched into Alice's room; Carol, with no
  // room left free, gets one of her own; Dave is matched into Carol's.
  at(1);
  Client& bob = loggedIn("Bob");
  bob.click("OnlineMenu/Selection/QuickMatch");
  ASSERT_TRUE(until([&] { return bob.net().inRoom(); }, 5));
  EXPECT_EQ(bob.net().currentRoom()->name, "Room_A");
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 2);

  at(2);
  Client& carol = loggedIn("Carol");
  carol.click("OnlineMenu/Selection/QuickMatch");
  ASSERT_TRUE(until([&] { return carol.net().inRoom(); }, 5));
  const std::string carolsRoom = carol.net().currentRoom()->name;
  EXPECT_NE(carolsRoom, "Room_A");
  EXPECT_EQ(carol.net().currentRoom()->playerCount(), 1);
  EXPECT_TRUE(servers[2]->printed("created room '" + carolsRoom + "'"));

  at(1);
  Client& dave = loggedIn("Dave");
  ASSERT_TRUE(until([&] { return listed(watcher, carolsRoom); }, 5));
  dave.click("OnlineMenu/Selection/QuickMatch");
  ASSERT_TRUE(until([&] { return dave.net().inRoom(); }, 5));
  EXPECT_EQ(dave.net().currentRoom()->name, carolsRoom);
  EXPECT_TRUE(until([&] { return carol.net().currentRoom()->playerCount() == 2; }, 2));
}

TEST_F(SharedLobby, ANicknameInUseOnAnyServerIsRefusedEverywhereUntilItIsFree) {
  auto ann = std::make_unique<net_test::RawClient>(servers[0]->port());
  auto welcome = greet(*ann, "Ann");
  ASSERT_TRUE(welcome && welcome->kind == MsgKind::Welcome);
  net_test::RawClient cat(servers[2]->port());
  welcome = greet(cat, "Cat");
  ASSERT_TRUE(welcome && welcome->kind == MsgKind::Welcome);

  struct Case {
    const char* what;
    int server;
    MsgKind request;
    std::string nick;
  };
  for (const Case& c : {Case{"a login on another server", 1, MsgKind::Hello, "Ann"},
                        Case{"a second login on the same server", 0, MsgKind::Hello, "Ann"},
                        Case{"a join under it", 1, MsgKind::JoinRoom, "Cat"},
                        Case{"a quick match under it", 0, MsgKind::JoinRandom, "Cat"},
                        Case{"a change of nickname to it", 2, MsgKind::SetNickname, "Ann"}}) {
    SCOPED_TRACE(c.what);
    net_test::RawClient client(servers[c.server]->port());
    Message m;
    m.kind = c.request;
    m.name = "Room_A";
    m.text = c.nick;
    if (c.request != MsgKind::Hello) {
      auto in = greet(client, std::string("Dan_") + c.what[2]);
      ASSERT_TRUE(in && in->kind == MsgKind::Welcome);
      client.received.clear();
    }
    client.send(m);
    auto refused = client.await(MsgKind::Error, 3);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->target, static_cast<uint8_t>(c.request));
    EXPECT_EQ(refused->code, static_cast<int32_t>(platform::NetError::NicknameTaken));
    EXPECT_NE(refused->text.find("'" + c.nick + "' is in use"), std::string::npos) << refused->text;
    EXPECT_FALSE(client.await(MsgKind::JoinedRoom, 0.1));
    // A refused login is over; a refused request leaves the player logged in.
    EXPECT_EQ(until([&] { return client.closed(); }, c.request == MsgKind::Hello ? 2 : 0.3), c.request == MsgKind::Hello);
  }
  // The player is told at the login why.
  at(1);
  Client& second = loggedIn("Ann");
  ASSERT_TRUE(until([&] { return second.active("OnlineMenu/Login"); }, 5));
  EXPECT_EQ(second.net().lastDisconnect(), platform::DisconnectCause::NicknameTaken);
  EXPECT_EQ(second.text("OnlineMenu/Login/Reason"), "This nickname is in use: choose another.");

  // Free again once its player leaves, and once its server dies.
  ann.reset();
  EXPECT_TRUE(freeWithin(1, "Ann", 3));
  servers[2]->crash();
  EXPECT_TRUE(freeWithin(0, "Cat", 3));
}

TEST_F(SharedLobby, ADeadServersRoomsLeaveTheListWithinThreeSeconds) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  at(2);
  Client& carol = creator("Carol", "Room_C");
  Client& bob = browsing(1, "Bob");
  ASSERT_TRUE(until([&] { return listed(bob, "Room_A") && listed(bob, "Room_C"); }, 5));

  servers[0]->crash();
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(until([&] { return !listed(bob, "Room_A"); }, 5));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count(), 3.0);
  // The other servers and their rooms go on.
  EXPECT_TRUE(listed(bob, "Room_C"));
  EXPECT_TRUE(carol.net().inRoom());
  EXPECT_TRUE(servers[2]->running());
  (void)alice;
}

TEST_F(SharedLobby, RacesGoOnWhileRedisIsDownAndTheListingComesBack) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  at(1);
  Client& dave = creator("Dave", "Room_D");
  Client& bob = browsing(2, "Bob");
  joinListed(bob, "Room_A");
  Client& carol = browsing(2, "Carol");
  ASSERT_TRUE(until([&] { return listed(carol, "Room_D"); }, 5));

  raceToTheEnd(alice, bob, [&] {
    redis.kill();
    // Rooms held elsewhere cannot be joined meanwhile, and the player is told why.
    ASSERT_TRUE(until([&] { return !listed(carol, "Room_D"); }, 3));
    carol.click("OnlineMenu/RoomList/Back");
    ASSERT_TRUE(until([&] { return carol.net().isConnectedAndReady(); }, 2));
    ASSERT_TRUE(carol.net().joinRoom("Room_D"));
    EXPECT_TRUE(until([&] { return servers[2]->printed("rooms on other servers cannot be joined until it is back"); }, 3))
        << servers[2]->output();
    // A login goes on too, its nickname kept by its server alone...
    at(1);
    Client& erin = loggedIn("Erin");
    EXPECT_TRUE(until([&] { return erin.net().isConnectedAndReady(); }, 3));
    ASSERT_TRUE(redis.start());
  });
  // Every server publishes its rooms again...
  carol.click("OnlineMenu/Selection/ShowRooms");
  EXPECT_TRUE(until([&] { return listed(carol, "Room_D"); }, 5));
  EXPECT_TRUE(dave.net().inRoom());
  // ...and its nicknames: Erin's is taken on every server again.
  EXPECT_TRUE(until([&] {
    net_test::RawClient other(servers[2]->port());
    auto answer = greet(other, "Erin");
    return answer && answer->kind == MsgKind::Error && answer->code == static_cast<int32_t>(platform::NetError::NicknameTaken);
  }, 3));
}

// What another process wrote into Redis is checked like any message from
// outside: a broken listing or note is skipped and everything else goes on.
TEST_F(SharedLobby, BrokenDirectoryEntriesAreSkipped) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  const std::string cli = "redis-cli -p " + std::to_string(redis.port()) + " ";
  const std::string inbox = "kx:inbox:127.0.0.1:" + std::to_string(servers[1]->port());
  // A server that lists a room in no readable form, a note cut short, one
  // whose field claims more bytes than it has, and a seat answer nobody asked for.
  for (const std::string& command : std::vector<std::string>{
           cli + "SADD kx:servers fake:1", cli + "HSET kx:server:fake:1 load 0", cli + "PEXPIRE kx:server:fake:1 60000",
           cli + "HSET kx:rooms:fake:1 Broken garbage", cli + "RPUSH " + inbox + " x",
           "printf '\\006\\000fake:1\\050\\000seat' | " + cli + "-x RPUSH " + inbox,
           "printf '\\006\\000fake:1\\004\\000seat\\001\\0009\\001\\000R\\001\\000t' | " + cli + "-x RPUSH " + inbox})
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
  Client& bob = browsing(1, "Bob");
  ASSERT_TRUE(until([&] { return listed(bob, "Room_A"); }, 5));
  frames(30);
  EXPECT_FALSE(listed(bob, "Broken"));
  joinListed(bob, "Room_A");
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 2);
  for (auto& s : servers) EXPECT_TRUE(s->running()) << s->output();
}

// Servers that pass a new room to one with fewer players as soon as it has one fewer.
class SpreadLobby : public SharedLobby {
 protected:
  SpreadLobby() : SharedLobby({"--spread", "1"}) {}
};

TEST_F(SpreadLobby, ANewRoomIsMadeOnTheLeastBusyServer) {
  at(0);
  Client& alice = loggedIn("Alice");
  // Every server has published its load once.
  until([] { return false; }, 1);
  alice.click("OnlineMenu/Selection/CreateRoom");
  alice.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text = "Room_A";
  alice.click("OnlineMenu/CreateRoom/Create");
  ASSERT_TRUE(until([&] { return alice.net().inRoom(); }, 5));
  EXPECT_EQ(alice.net().currentRoom()->name, "Room_A");
  EXPECT_TRUE(alice.net().isMasterClient());
  EXPECT_EQ(alice.panel(), "PlayerList");
  // Made on one of the idle servers, not on Alice's.
  EXPECT_FALSE(servers[0]->printed("created room 'Room_A'")) << servers[0]->output() << servers[1]->output();
  EXPECT_TRUE(servers[1]->printed("created room 'Room_A'") || servers[2]->printed("created room 'Room_A'"));
  // A player of the busy server finds it and joins.
  Client& bob = browsing(0, "Bob");
  joinListed(bob, "Room_A");
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 2);
}

// Seat tokens: only the player and room a seat was kept for can take it.
TEST_F(SharedLobby, AKeptSeatIsTakenOnlyWithItsTokenByItsPlayerAndRunsOut) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  Client& watcher = browsing(1, "Watcher");
  ASSERT_TRUE(until([&] { return listed(watcher, "Room_A"); }, 5));

  auto hello = [this](net_test::RawClient& c, const std::string& nick) {
    auto answer = greet(c, nick);
    return answer && answer->kind == MsgKind::Welcome;
  };
  net_test::RawClient asker(servers[1]->port());
  ASSERT_TRUE(hello(asker, "Bob"));
  Message join;
  join.kind = MsgKind::JoinRoom;
  join.name = "Room_A";
  join.text = "Bob";
  asker.send(join);
  auto redirect = asker.await(MsgKind::Redirect, 3);
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->address, "127.0.0.1:" + std::to_string(servers[0]->port()));
  EXPECT_EQ(redirect->text.size(), 32u);

  struct Case {
    const char* what;
    std::string nick, room, token;
  };
  for (const Case& c : {Case{"another player", "Mallory", "Room_A", redirect->text},
                        Case{"another room", "Bob", "Room_B", redirect->text},
                        Case{"a guessed token", "Bob", "Room_A", std::string(32, '0')}}) {
    SCOPED_TRACE(c.what);
    net_test::RawClient taker(servers[0]->port());
    ASSERT_TRUE(hello(taker, c.nick));
    Message claim;
    claim.kind = MsgKind::ClaimSeat;
    claim.name = c.room;
    claim.text = c.token;
    taker.send(claim);
    auto refused = taker.await(MsgKind::Error);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->target, static_cast<uint8_t>(MsgKind::ClaimSeat));
    EXPECT_FALSE(taker.await(MsgKind::JoinedRoom, 0.2));
  }
  // The kept seat fills the room of two: nobody else gets in while it waits...
  at(2);
  Client& eve = loggedIn("Eve");
  ASSERT_TRUE(eve.net().joinRoom("Room_A"));
  ASSERT_TRUE(until([&] { return !eve.net().inRoom() && eve.net().isConnectedAndReady(); }, 5));
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 1);
  // ...and once it runs out, the seat is free again.
  EXPECT_TRUE(until([&] { return servers[0]->printed("ran out; it is free again"); }, 12)) << servers[0]->output();
  ASSERT_TRUE(eve.net().joinRoom("Room_A"));
  EXPECT_TRUE(until([&] { return eve.net().inRoom(); }, 5));
  EXPECT_EQ(eve.net().currentRoom()->playerCount(), 2);
}

// Redis asks for a password: the servers read it from a file of their own.
class LockedLobby : public SharedLobby {
 protected:
  static constexpr const char* kSecret = "kx-lobby-7Qz4e9";
  LockedLobby() : SharedLobby({"--directory-password-file", passwordFile()}, kSecret) {}
  ~LockedLobby() override { unlink(passwordPath().c_str()); }
  static std::string passwordPath() { return "/tmp/kx_lobby_password_" + std::to_string(getpid()); }
  static std::string passwordFile() {
    const std::string path = passwordPath();
    // Readable by its owner only from the start, as an operator's would be.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string line = std::string(kSecret) + "\n";
    if (fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) ::close(fd);
    return path;
  }
};

TEST_F(LockedLobby, ServersLetInByThePasswordShareTheLobbyAndAWrongOneStopsAServerSayingWhy) {
  at(0);
  Client& alice = creator("Alice", "Room_A");
  ASSERT_TRUE(alice.net().inRoom());
  Client& bob = browsing(1, "Bob");
  joinListed(bob, "Room_A");
  EXPECT_EQ(alice.net().currentRoom()->playerCount(), 2);
  for (auto& s : servers) EXPECT_EQ(s->output().find(kSecret), std::string::npos) << "a server printed the password";

  // A wrong one in a file anyone may read: both are said.
  const std::string readable = passwordPath() + "_readable";
  testing_support::runCommand("echo wrong-guess-77 > " + readable + " && chmod 644 " + readable);
  struct Case {
    const char* what;
    std::string environment, arguments, says;
  };
  for (const Case& c : {Case{"a wrong password", "KX_DIRECTORY_PASSWORD=wrong-guess-77", "", "check the directory password"},
                        Case{"no password", "", "", "give its password with --directory-password-file FILE or KX_DIRECTORY_PASSWORD"},
                        Case{"a wrong one in an open file", "", " --directory-password-file " + readable,
                             readable + " can be read by other users of this machine (chmod 600 it)"}}) {
    SCOPED_TRACE(c.what);
    const auto run = testing_support::runCommand("env -u KX_DIRECTORY_PASSWORD " + c.environment + " " + KX_SERVER_BIN +
                                                 " --host 127.0.0.1 --port 0 --directory " + redis.url() +
                                                 " --public-address 127.0.0.1:0" + c.arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("refused us"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    for (const char* secret : {kSecret, "wrong-guess-77"})
      EXPECT_EQ(run.output.find(secret), std::string::npos) << "printed a password: " << run.output;
  }
  unlink(readable.c_str());
}

}  // namespace
}  // namespace online_test
