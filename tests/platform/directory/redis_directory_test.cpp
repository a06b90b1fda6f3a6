// The shared directory against a real redis-server, two servers' directories
// in one process: what one publishes and sends the other reads, and what a
// stopped one published leaves the listing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "platform/directory/redis_directory.h"
#include "platform/net/redis_process.h"

namespace {

using namespace platform;

// Runs two directories with different server addresses against one local redis-server and checks
// what passes between them: rooms and loads, notes, and claims on nicknames. One directory acts
// and the test watches the other, or the same one for answers. Changes arrive with a delay, so the
// checks poll through eventually, which tries a condition about every 5 ms and gives up after 3
// seconds unless told otherwise. The condition runs at least once and perhaps many times, so one
// that drains a queue must keep what it took outside itself.
bool eventually(const std::function<bool()>& done, double seconds = 3) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class RedisDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps gtest from running the test body, so open is not reached without a
    // server.
    if (!net_test::RedisProcess::available()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
  }
  std::unique_ptr<RoomDirectory> open(const std::string& self) {
    std::string error;
    auto d = makeRedisDirectory("127.0.0.1", redis.port(), self, "", error);
    // An ASSERT cannot be used in a function that returns a value, so a failed creation carries
    // on; the check of d in the condition below keeps it from dereferencing null.
    EXPECT_TRUE(d) << error;
    EXPECT_TRUE(eventually([&] { return d && d->connected(); })) << self;
    return d;
  }
  // The directories are locals of the test bodies, so they are destroyed before this member and
  // can still reach the server while they close.
  net_test::RedisProcess redis;
};

TEST_F(RedisDirectoryTest, ServersSeeEachOthersRoomsLoadsAndNotes) {
  auto a = open("127.0.0.1:1001");
  auto b = open("127.0.0.1:1002");
  RoomInfo room;
  room.name = "Room_A";
  room.playerCount = 1;
  room.maxPlayers = 2;
  room.customProperties = {{"scene", std::string("CityMap")}};
  a->publish({room}, 3);

  // This must be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(eventually([&] { return b->find("Room_A").has_value(); }));
  ListedRoom listed = *b->find("Room_A");
  EXPECT_EQ(listed.server, "127.0.0.1:1001");
  EXPECT_EQ(listed.info.playerCount, 1);
  EXPECT_EQ(netString(listed.info.customProperties, "scene"), "CityMap");
  EXPECT_FALSE(a->find("Room_A")) << "a server's own rooms are not among the others'";
  // A server's load goes out with its heartbeat, so it may be read after its rooms.
  ASSERT_TRUE(eventually([&] { return b->lightest() && b->lightest()->players == 3; }));
  EXPECT_EQ(b->lightest()->server, "127.0.0.1:1001");
  // The polling above called find many times, yet the change is still here: only takeChanges uses
  // changes up.
  std::vector<RoomInfo> changes = b->takeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].name, "Room_A");

  // A note arrives with its sender, fields intact (bytes of any value).
  const std::string binary("\x00\xff\n\t", 4);
  // The explicit length 4 keeps all the bytes of the string, which would otherwise end at its
  // leading zero byte and be empty.
  b->send("127.0.0.1:1001", {"reserve", "7", binary});
  std::vector<DirectoryNote> notes;
  ASSERT_TRUE(eventually([&] {
    for (auto& n : a->receive()) notes.push_back(n);
    return !notes.empty();
  }));
  EXPECT_EQ(notes[0].from, "127.0.0.1:1002");
  EXPECT_EQ(notes[0].fields, (std::vector<std::string>{"reserve", "7", binary}));

  // A changed room is read again; a gone one leaves the listing.
  room.playerCount = 2;
  a->publish({room}, 4);
  ASSERT_TRUE(eventually([&] { return b->find("Room_A") && b->find("Room_A")->info.playerCount == 2; }));
  // A room is taken off by publishing it once more with this flag set.
  room.removedFromList = true;
  a->publish({room}, 0);
  ASSERT_TRUE(eventually([&] { return !b->find("Room_A"); }));
}

TEST_F(RedisDirectoryTest, OnlyTheRoomsThatChangedArePassedOnAndAnUnreadableListingIsLeftOut) {
  auto a = open("127.0.0.1:1001");
  auto b = open("127.0.0.1:1002");
  std::vector<RoomInfo> rooms(3);
  for (size_t i = 0; i < rooms.size(); ++i) {
    rooms[i].name = "Room_" + std::to_string(i);
    rooms[i].maxPlayers = 2;
  }
  a->publish(rooms, 3);
  std::vector<RoomInfo> changes;
  // What b passes on over a few heartbeats, by room name.
  auto changedOnB = [&](size_t atLeast) {
    // The result is not checked: if too few changes arrive, the comparison of names at the caller
    // fails and shows what did come.
    eventually([&] {
      for (auto& c : b->takeChanges()) changes.push_back(c);
      return changes.size() >= atLeast;
    });
    // Waiting on after the expected number is reached gives a surplus change time to show up, so
    // the callers can compare the exact list.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (auto& c : b->takeChanges()) changes.push_back(c);
    std::vector<std::string> names;
    for (const auto& c : changes) names.push_back(c.name + (c.removedFromList ? " gone" : ""));
    changes.clear();
    return names;
  };
  EXPECT_EQ(changedOnB(3), (std::vector<std::string>{"Room_0", "Room_1", "Room_2"}));

  rooms[1].playerCount = 1;
  // Just the changed room is passed, and Room_0 is still listed at the end of the test: publish
  // takes updates, and a room left out is not removed.
  a->publish({rooms[1]}, 4);
  EXPECT_EQ(changedOnB(1), std::vector<std::string>{"Room_1"});
  EXPECT_EQ(b->find("Room_1")->info.playerCount, 1);

  // Something else wrote a listing that is not one: that room leaves, the rest stay.
  const std::string cli = "redis-cli -p " + std::to_string(redis.port()) + " ";
  ASSERT_EQ(std::system((cli + "HSET kx:rooms:127.0.0.1:1001 Room_2 garbage >/dev/null").c_str()), 0);
  // The listing above was written without publish, so the server's version is raised by hand too
  // before b is expected to notice.
  ASSERT_EQ(std::system((cli + "HINCRBY kx:server:127.0.0.1:1001 version 1 >/dev/null").c_str()), 0);
  EXPECT_EQ(changedOnB(1), std::vector<std::string>{"Room_2 gone"});
  EXPECT_FALSE(b->find("Room_2"));
  EXPECT_TRUE(b->find("Room_0") && b->find("Room_1"));
}

TEST_F(RedisDirectoryTest, RedisComingBackIsRebuiltAndAStoppedServersRoomsLeave) {
  auto a = open("127.0.0.1:1001");
  auto b = open("127.0.0.1:1002");
  RoomInfo room;
  room.name = "Room_B";
  room.maxPlayers = 2;
  b->publish({room}, 1);
  ASSERT_TRUE(eventually([&] { return a->find("Room_B").has_value(); }));

  // Redis restarts empty: both notice, and b's room is listed again.
  redis.kill();
  // Losing the connection must also empty the listing, or a would go on offering rooms it can no
  // longer vouch for.
  ASSERT_TRUE(eventually([&] { return !a->connected() && !a->find("Room_B"); }));
  ASSERT_TRUE(redis.start());
  // The test does not publish again, so the room can only come back from what b itself remembers.
  ASSERT_TRUE(eventually([&] { return a->find("Room_B").has_value(); }, 5));

  // b stops: its rooms leave the listing (a server killed outright is the
  // shared lobby test's: its heartbeat runs out).
  b.reset();
  // The clock starts once the destructor has returned, so the limit of one second below covers the
  // time a takes to notice. The 5 seconds of the wait are just the outer deadline.
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] { return !a->find("Room_B"); }, 5));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count(), 1.0);
  EXPECT_FALSE(a->lightest());
}

TEST_F(RedisDirectoryTest, ANicknameIsHeldByOneServerHandedOnAndFreedWhenItsServerGoes) {
  auto a = open("127.0.0.1:1001");
  auto b = open("127.0.0.1:1002");
  uint64_t ticket = 0;
  // Returns the answer, or nothing if none came in time, which keeps silence apart from a refusal.
  // Each call takes a new ticket from a counter shared by both directories, so a late answer to an
  // earlier claim on the same name is not taken for this one.
  auto claim = [&](RoomDirectory& d, const std::string& nick, const std::string& from) {
    const uint64_t mine = ++ticket;
    d.claimNick(mine, nick, from);
    std::optional<bool> granted;
    eventually([&] {
      for (const auto& answer : d.nickAnswers())
        if (answer.ticket == mine && answer.nick == nick) granted = answer.granted;
      return granted.has_value();
    });
    return granted;
  };
  struct Step {
    const char* what;
    RoomDirectory* by;
    std::string nick, from;
    bool granted;
  };
  // The steps build on each other and must stay in this order. The address in from names the
  // server expected to give the name up: with a holding "Ann", a claim by b naming port 1003 is
  // refused, while one naming 1001 moves the name to b, after which a is refused.
  for (const Step& s : {Step{"free", a.get(), "Ann", "", true}, Step{"held by the other server", b.get(), "Ann", "", false},
                        Step{"already its own", a.get(), "Ann", "", true},
                        Step{"handed on by a server that does not hold it", b.get(), "Ann", "127.0.0.1:1003", false},
                        Step{"handed on by its holder", b.get(), "Ann", "127.0.0.1:1001", true},
                        Step{"now the other's", a.get(), "Ann", "", false}, Step{"another name", a.get(), "Cat", "", true}}) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(claim(*s.by, s.nick, s.from), std::optional<bool>(s.granted));
  }
  // Released by its holder: free again at once. Kept past its time to live by the heartbeat.
  b->releaseNick("Ann");
  // A claim may overtake the release and be refused, so the whole claim is repeated, with a new
  // ticket each time.
  EXPECT_TRUE(eventually([&] { return claim(*a, "Ann", "") == std::optional<bool>(true); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_EQ(claim(*b, "Cat", ""), std::optional<bool>(false));
  // A server that stops in order lets go of its nicknames.
  a.reset();
  // There is no retry here: the name must already be free when the destructor of a has returned.
  EXPECT_EQ(claim(*b, "Cat", ""), std::optional<bool>(true));
}

TEST(RedisDirectoryPassword, OnlyTheRightPasswordLetsInAndNoneIsEverInTheError) {
  if (!net_test::RedisProcess::available()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
  const std::string secret = "kx-dir-3Jw8v1";
  net_test::RedisProcess redis(secret);
  struct Case {
    const char* what;
    std::string password;
    const char* says;
  };
  for (const Case& c : {Case{"a wrong password", "not-it-5512", "WRONGPASS"}, Case{"none", "", "NOAUTH"}}) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(makeRedisDirectory("127.0.0.1", redis.port(), "127.0.0.1:1001", c.password, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The error may quote neither the server's password nor, below, the one that was tried.
    EXPECT_EQ(error.find(secret), std::string::npos) << error;
    // Searching for an empty string succeeds at position 0, so the case without a password has to
    // be left out of this check.
    if (!c.password.empty()) {
      EXPECT_EQ(error.find(c.password), std::string::npos) << error;
    }
  }
  // With it, both connections of each server are let in: listings and notes pass.
  std::string error;
  auto a = makeRedisDirectory("127.0.0.1", redis.port(), "127.0.0.1:1001", secret, error);
  auto b = makeRedisDirectory("127.0.0.1", redis.port(), "127.0.0.1:1002", secret, error);
  ASSERT_TRUE(a && b) << error;
  RoomInfo room;
  room.name = "Room_A";
  room.maxPlayers = 2;
  a->publish({room}, 1);
  EXPECT_TRUE(eventually([&] { return b->find("Room_A").has_value(); }));
  b->send(a->self(), {"hello", "1"});
  std::vector<DirectoryNote> notes;
  // Notes taken by one poll are gone from the directory, so they are gathered outside the
  // condition.
  EXPECT_TRUE(eventually([&] {
    for (auto& n : a->receive()) notes.push_back(n);
    return !notes.empty();
  }));
}

TEST(RedisDirectory, RefusesAddressesItCannotUse) {
  struct Case {
    std::string host;
    uint16_t port;
    std::string self;
  };
  // Each case spoils one argument and keeps the other two usable: an empty host, port 0, an empty
  // own address, and an own address without a port.
  for (const Case& c : {Case{"", 6379, "127.0.0.1:5055"}, Case{"127.0.0.1", 0, "127.0.0.1:5055"}, Case{"127.0.0.1", 6379, ""},
                        Case{"127.0.0.1", 6379, "no-port"}}) {
    std::string error;
    EXPECT_FALSE(makeRedisDirectory(c.host, c.port, c.self, "", error)) << c.host << " " << c.port << " " << c.self;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
