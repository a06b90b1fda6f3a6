// The profile file on disk: queued frames all arrive, a damaged file is kept
// aside untouched while the game starts fresh, bad rows and a full disk are
// reported without losing what the player has.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "store_test_util.h"

namespace platform {
namespace {

using store_test::errorLines;
using store_test::readFile;
using store_test::writeFile;

class SqliteStoreTest : public ::testing::Test {
 protected:
  store_test::TempDir dir;
  std::string path = dir.file("profile.sqlite");
  Log log;

  std::vector<std::string> damagedCopies() const {
    std::vector<std::string> copies;
    for (const std::string& f : store_test::filesStartingWith(dir.path(), "profile.sqlite.damaged-")) {
      if (!f.ends_with("-wal") && !f.ends_with("-shm")) copies.push_back(f);
    }
    return copies;
  }

  // A real profile file with enough keys to span many pages; all but `keep`
  // of them deleted again when asked, which leaves free pages in the file.
  std::string makeProfileBytes(int keys, int keep) {
    {
      auto store = openSqliteStore(path, &log);
      for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
      store->commitFrame();
      for (int i = keep; i < keys; ++i) store->DeleteKey("key" + std::to_string(i));
    }
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
  }

  void expectNewProfileSavesAndReopens() {
    {
      auto store = openSqliteStore(path, &log);
      store->SetInt("coins", 77);
    }
    Log reopenLog;
    auto store = openSqliteStore(path, &reopenLog);
    EXPECT_EQ(store->GetInt("coins"), 77);
    EXPECT_TRUE(errorLines(reopenLog).empty());
  }
};

TEST_F(SqliteStoreTest, FramesQueuedWithoutWaitingAreAllSavedWhenTheStoreCloses) {
  {
    auto store = openSqliteStore(path, &log);
    for (int frame = 1; frame <= 300; ++frame) {
      store->SetInt("frame", frame);
      store->SetInt("lap" + std::to_string(frame % 10), frame);
      if (frame % 50 == 0) store->DeleteKey("lap0");
      store->commitFrame();
    }
  }
  auto store = openSqliteStore(path, &log);
  EXPECT_EQ(store->GetInt("frame"), 300);
  EXPECT_FALSE(store->HasKey("lap0"));
  EXPECT_EQ(store->GetInt("lap9"), 299);
  EXPECT_EQ(store->values().size(), 10u);
  EXPECT_TRUE(errorLines(log).empty());
}

TEST_F(SqliteStoreTest, MissingDirectoryIsCreated) {
  path = dir.file("nested/deeper/profile.sqlite");
  {
    auto store = openSqliteStore(path, &log);
    store->SetString("car", "Ember");
  }
  EXPECT_EQ(openSqliteStore(path, &log)->GetString("car"), "Ember");
  EXPECT_TRUE(errorLines(log).empty());
}

TEST_F(SqliteStoreTest, ZeroLengthFileIsANewProfile) {
  writeFile(path, "");
  auto store = openSqliteStore(path, &log);
  EXPECT_TRUE(store->values().empty());
  EXPECT_TRUE(errorLines(log).empty());
  EXPECT_TRUE(damagedCopies().empty());
  store.reset();
  expectNewProfileSavesAndReopens();
}

TEST_F(SqliteStoreTest, DamagedFileIsKeptAsideAndTheGameStartsEmpty) {
  std::mt19937 rng(7);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  const std::string profile = makeProfileBytes(400, 400);
  ASSERT_GT(profile.size(), 8u * 4096u);
  // Garbage over the first page of the free-page list: every row still reads
  // back, but the next save that needs a page would fail for ever.
  std::string freeListHit = makeProfileBytes(400, 2);
  {
    auto be = [&](size_t at, int bytes) {
      size_t v = 0;
      for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(freeListHit[at + i]);
      return v;
    };
    const size_t pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    const size_t trunk = be(32, 4);
    ASSERT_GT(trunk, 1u);
    freeListHit.replace((trunk - 1) * pageSize, pageSize, std::string(pageSize, '\xA5'));
  }

  struct Case {
    const char* name;
    std::string bytes;
    std::string walBytes;  // a write-ahead log left beside it, if any
  };
  const Case cases[] = {
      {"random bytes", garbage, ""},
      {"text file", "these are not the profiles you are looking for\n", ""},
      {"header only", profile.substr(0, 100), ""},
      {"truncated to half", profile.substr(0, profile.size() / 2), ""},
      {"last page cut off", profile.substr(0, profile.size() - 4096), ""},
      {"free-page list overwritten", freeListHit, ""},
      {"random bytes with a log beside it", garbage, "leftover log bytes"},
      {"a different program's table", "", ""},  // filled in below
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    log.clear();
    std::string original = c.bytes;
    if (original.empty()) {
      sqlite3* raw = nullptr;
      sqlite3_open(path.c_str(), &raw);
      sqlite3_exec(raw, "CREATE TABLE profile (name TEXT, score REAL); INSERT INTO profile VALUES ('kai', 3.5);", nullptr, nullptr, nullptr);
      sqlite3_close(raw);
      original = readFile(path);
    } else {
      writeFile(path, original);
    }
    if (!c.walBytes.empty()) writeFile(path + "-wal", c.walBytes);

    auto store = openSqliteStore(path, &log);
    EXPECT_TRUE(store->values().empty());

    std::vector<std::string> copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(readFile(copies[0]) == original) << "the copy must be the file exactly as found";
    if (!c.walBytes.empty()) {
      EXPECT_EQ(readFile(copies[0] + "-wal"), c.walBytes);
    }

    std::vector<std::string> errors = errorLines(log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(copies[0]), std::string::npos) << "the log says where the copy is: " << errors[0];

    store.reset();
    expectNewProfileSavesAndReopens();
    EXPECT_TRUE(readFile(copies[0]) == original) << "the new profile never writes into the copy";
  }
}

TEST_F(SqliteStoreTest, SecondDamageNeverOverwritesTheFirstCopy) {
  writeFile(path, "first broken profile");
  openSqliteStore(path, &log).reset();
  writeFile(path, "second broken profile");
  openSqliteStore(path, &log).reset();

  std::vector<std::string> copies = damagedCopies();
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> contents = {readFile(copies[0]), readFile(copies[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken profile", "second broken profile"}));
}

TEST_F(SqliteStoreTest, RowsThatMakeNoSenseAreSkippedAndLeftOnDisk) {
  {
    auto store = openSqliteStore(path, &log);
    store->SetInt("coins", 5);
    store->SetString("car", "Ember");
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO profile VALUES ('word_as_int', 'int', 'twelve');"
                         "INSERT INTO profile VALUES ('huge_int', 'int', 99999999999);"
                         "INSERT INTO profile VALUES ('number_as_string', 'string', 5);"
                         "INSERT INTO profile VALUES ('text_as_float', 'float', 'fast');"
                         "INSERT INTO profile VALUES ('colour', 'rgb', 'red');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  auto store = openSqliteStore(path, &log);
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_EQ(store->GetString("car"), "Ember");
  for (const char* key : {"word_as_int", "huge_int", "number_as_string", "text_as_float", "colour"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_TRUE(log.contains(std::string("'") + key + "'")) << "each skipped key is reported";
  }
  EXPECT_TRUE(errorLines(log).empty()) << "bad rows do not make the profile damaged";
  EXPECT_TRUE(damagedCopies().empty());

  store->SetInt("huge_int", 3);  // a fresh write replaces the bad row
  store.reset();
  store = openSqliteStore(path, &log);
  EXPECT_EQ(store->GetInt("huge_int"), 3);
  EXPECT_EQ(store->values().size(), 3u);
}

// ---- Cases that need a child process: other permissions, a full disk ----

// Runs `body` in a forked child and returns what it reported ("" = passed).
// With `unprivileged` the child first drops root, so file permissions bite.
std::string inChild(bool unprivileged, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string problem;
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) problem = "could not drop root";
    if (problem.empty()) problem = body();
    if (!problem.empty() && write(fds[1], problem.data(), problem.size()) < 0) _exit(2);
    _exit(problem.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + report;
  if (WEXITSTATUS(status) != 0 && report.empty()) return "child failed without a report";
  return report;
}

std::string check(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

TEST_F(SqliteStoreTest, PermissionProblemsNeverCostTheOnlyCopy) {
  struct Case {
    const char* name;
    bool validProfile;  // a good profile or garbage
    mode_t fileMode;
    mode_t dirMode;
    bool expectMovedAside;
    bool expectLoaded;  // the profile's values are readable this session
  };
  const Case cases[] = {
      {"unreadable file is moved aside", true, 0000, 0777, true, false},
      {"damaged file that cannot be moved stays put", false, 0644, 0755, false, false},
      {"read-only profile is loaded but not written", true, 0444, 0777, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    if (c.validProfile) {
      auto store = openSqliteStore(path, &log);
      store->SetInt("coins", 12);
    } else {
      writeFile(path, "not a profile");
    }
    const std::string original = readFile(path);
    chmod(path.c_str(), c.fileMode);
    chmod(dir.path().c_str(), c.dirMode);

    std::string problem = inChild(true, [&] {
      Log childLog;
      auto store = openSqliteStore(path, &childLog);
      std::string p;
      p += check(store->GetInt("coins", -1) == (c.expectLoaded ? 12 : -1), "loaded values");
      p += check(errorLines(childLog).size() == 1, "one error line");
      p += check(!c.expectMovedAside || childLog.contains("kept the damaged file as"), "log names the copy");
      p += check(c.expectMovedAside || childLog.contains("nothing will be saved"), "log says nothing is saved");
      store->SetInt("coins", 99);
      store->flush();  // must neither throw nor write
      return p;
    });
    EXPECT_EQ(problem, "");

    chmod(dir.path().c_str(), 0755);
    std::vector<std::string> copies = damagedCopies();
    if (c.expectMovedAside) {
      ASSERT_EQ(copies.size(), 1u);
      chmod(copies[0].c_str(), 0644);
      EXPECT_TRUE(readFile(copies[0]) == original) << "the copy is the file as it was";
    } else {
      EXPECT_TRUE(copies.empty());
      chmod(path.c_str(), 0644);
      EXPECT_TRUE(readFile(path) == original) << "the file is left exactly as it was";
    }
  }
}

TEST_F(SqliteStoreTest, FullDiskIsReportedAndTheChangesAreSavedOnceThereIsRoom) {
  std::string problem = inChild(false, [&] {
    std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail instead of killing us
    Log childLog;
    std::string p;
    {
      auto store = openSqliteStore(path, &childLog);
      store->SetInt("coins", 5);
      store->flush();

      rlimit original{};
      getrlimit(RLIMIT_FSIZE, &original);
      rlimit tight = original;
      tight.rlim_cur = 256 * 1024;  // room for the small profile, not for the big value
      setrlimit(RLIMIT_FSIZE, &tight);

      const std::string big(1 << 20, 'x');
      store->SetString("replay", big);
      store->flush();
      p += check(childLog.contains("failed"), "the failed save is logged");
      p += check(store->GetString("replay") == big && store->GetInt("coins") == 5, "the cache keeps everything");
      const uint64_t durableBefore = store->durableSequence();
      p += check(durableBefore < store->submittedSequence(), "the failed frame is not reported durable");

      store->SetInt("coins", 6);
      store->flush();
      p += check(errorLines(childLog).size() == 1, "one error for the whole failing stretch");

      setrlimit(RLIMIT_FSIZE, &original);
      store->SetInt("laps", 3);
      store->flush();
      p += check(childLog.contains("works again"), "recovery is logged");
      p += check(store->durableSequence() == store->submittedSequence(), "everything durable again");
    }
    auto reopened = openSqliteStore(path, &childLog);
    p += check(reopened->GetString("replay").size() == (1u << 20), "the value that failed first was saved on retry");
    p += check(reopened->GetInt("coins") == 6 && reopened->GetInt("laps") == 3, "later values saved");
    return p;
  });
  EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace platform
