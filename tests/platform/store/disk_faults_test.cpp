// The profile on a real small file system that fills up or turns read-only.
// A full or read-only disk is never damage: the player's values are shown,
// the file is left as it is, and once the disk is back everything is there.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "store_test_util.h"

namespace platform {
namespace {

using store_test::errorLines;
using store_test::readFile;

class DiskFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << "needs its own tmpfs, which takes root (" << disk.why() << ")";
  }

  // A profile closed cleanly: no log or index files beside it.
  void makeProfile() {
    auto store = openSqliteStore(path, &log);
    store->SetInt("coins", 4321);
    store->SetString("car", "Ember");
  }

  bool setAsideCopies() const { return !store_test::filesStartingWith(disk.file(""), "profile.sqlite.damaged-").empty(); }

  void expectPlayersValues(const ProfileStore& store) {
    EXPECT_EQ(store.GetInt("coins", 3000), 4321);
    EXPECT_EQ(store.GetString("car"), "Ember");
  }

  store_test::TmpfsMount disk{1 << 20};
  std::string path = disk.file("profile.sqlite");
  Log log;
};

TEST_F(DiskFaultsTest, FullDiskAtStartLoadsTheProfileAndKeepsTheFile) {
  makeProfile();
  const std::string original = readFile(path);
  disk.fill();
  {
    Log fullLog;
    auto store = openSqliteStore(path, &fullLog);
    expectPlayersValues(*store);
    ASSERT_EQ(errorLines(fullLog).size(), 1u);
    EXPECT_NE(errorLines(fullLog)[0].find("nothing will be saved"), std::string::npos) << errorLines(fullLog)[0];
    EXPECT_FALSE(fullLog.contains("damaged"));
    store->SetInt("coins", 4400);
    store->flush();
    EXPECT_EQ(store->durableSequence(), 0u) << "nothing reached the disk";
  }
  EXPECT_FALSE(setAsideCopies());
  EXPECT_TRUE(readFile(path) == original);

  disk.makeRoom();
  {
    Log laterLog;
    auto store = openSqliteStore(path, &laterLog);
    expectPlayersValues(*store);
    EXPECT_TRUE(errorLines(laterLog).empty()) << errorLines(laterLog).front();
    store->SetInt("coins", 4500);
  }
  EXPECT_EQ(openSqliteStore(path, &log)->GetInt("coins"), 4500) << "saving works again once there is room";
}

TEST_F(DiskFaultsTest, ReadOnlyMountLoadsTheProfileAndWritesNothing) {
  struct Case {
    const char* name;
    bool crashed;  // the last run was killed: its newest values are only in the log
  };
  for (const Case& c : {Case{"closed cleanly", false}, Case{"log of a killed run beside it", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(disk.setReadOnly(false));
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
    makeProfile();
    if (c.crashed) {
      std::string problem = store_test::inChild(false, [&] {
        auto store = openSqliteStore(path, nullptr);
        store->SetInt("coins", 5555);
        store->flush();
        _exit(0);  // no clean close: the change stays in the log
        return std::string();
      });
      ASSERT_EQ(problem, "");
      ASSERT_GT(readFile(path + "-wal").size(), 0u);
    }
    const std::string original = readFile(path);
    const std::string originalLog = readFile(path + "-wal");
    ASSERT_TRUE(disk.setReadOnly(true));

    const int coins = c.crashed ? 5555 : 4321;
    {
      Log roLog;
      auto store = openSqliteStore(path, &roLog);
      EXPECT_EQ(store->GetInt("coins", 3000), coins);
      EXPECT_EQ(store->GetString("car"), "Ember");
      ASSERT_EQ(errorLines(roLog).size(), 1u);
      EXPECT_NE(errorLines(roLog)[0].find("nothing will be saved"), std::string::npos) << errorLines(roLog)[0];
      store->SetInt("coins", 1);
      store->flush();
      EXPECT_EQ(store->durableSequence(), 0u);
    }
    ASSERT_TRUE(disk.setReadOnly(false));
    EXPECT_FALSE(setAsideCopies());
    EXPECT_TRUE(readFile(path) == original);
    EXPECT_TRUE(readFile(path + "-wal") == originalLog);
    Log laterLog;
    EXPECT_EQ(openSqliteStore(path, &laterLog)->GetInt("coins"), coins);
    EXPECT_TRUE(errorLines(laterLog).empty());
  }
}

// Saves fail while the disk is full; what the player changed meanwhile,
// deletes included, reaches the disk once there is room.
TEST_F(DiskFaultsTest, ChangesMadeWhileTheDiskIsFullAreSavedOnceThereIsRoom) {
  {
    auto store = openSqliteStore(path, &log);
    store->SetInt("coins", 5);
    store->SetInt("bonus", 1);
    store->flush();
    ASSERT_EQ(store->durableSequence(), store->submittedSequence());

    disk.fill();
    const std::string replay(64 * 1024, 'r');
    store->SetString("replay", replay);
    store->flush();
    ASSERT_TRUE(log.contains("failed")) << "the save must fail on a full disk";
    store->DeleteKey("bonus");
    store->SetInt("trial", 1);
    store->flush();
    store->DeleteKey("trial");
    store->flush();
    EXPECT_LT(store->durableSequence(), store->submittedSequence()) << "failed frames are not durable";
    EXPECT_EQ(errorLines(log).size(), 1u) << "one error for the whole failing stretch";

    disk.makeRoom();
    store->SetInt("coins", 6);
    store->flush();
    EXPECT_TRUE(log.contains("works again"));
    EXPECT_EQ(store->durableSequence(), store->submittedSequence());
  }
  Log reopenLog;
  auto store = openSqliteStore(path, &reopenLog);
  EXPECT_FALSE(store->HasKey("bonus")) << "a key deleted while saves failed stays deleted";
  EXPECT_FALSE(store->HasKey("trial"));
  EXPECT_EQ(store->GetInt("coins"), 6);
  EXPECT_EQ(store->GetString("replay").size(), 64u * 1024u);
  EXPECT_TRUE(errorLines(reopenLog).empty());
}

// Saves that fail are retried by themselves: a player who stops changing
// anything still gets the last changes saved once the disk has room.
TEST_F(DiskFaultsTest, FailedSaveIsRetriedWithoutNewChanges) {
  auto store = openSqliteStore(path, &log);
  store->SetInt("coins", 5);
  store->flush();
  disk.fill();
  store->SetString("replay", std::string(64 * 1024, 'r'));
  store->flush();
  ASSERT_LT(store->durableSequence(), store->submittedSequence());
  disk.makeRoom();
  for (int i = 0; i < 200 && store->durableSequence() < store->submittedSequence(); ++i) usleep(50 * 1000);
  EXPECT_EQ(store->durableSequence(), store->submittedSequence());
  EXPECT_TRUE(log.contains("works again"));
}

}  // namespace
}  // namespace platform
