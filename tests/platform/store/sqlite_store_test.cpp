// The profile file on disk: queued frames all arrive, a damaged file is kept
// aside untouched while the game starts fresh, bad rows and a full disk are
// reported without losing what the player has.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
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
  // `dir` must stay declared before `path`, because members are initialized in this order and
  // `path` is built from it.
  store_test::TempDir dir;
  std::string path = dir.file("profile.sqlite");
  Log log;

  // Counts one set-aside profile as one copy: the -wal and -shm files moved along with it share
  // its name and are left out.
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
      // The inner block closes the store before the file is read, so the bytes returned are a
      // complete profile that does not depend on a log beside it.
      auto store = openSqliteStore(path, &log);
      for (int i = 0; i < keys; ++i) store->SetString("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
      store->flush();  // on disk before the deletes, which then free pages
      // With keep equal to keys nothing is deleted. For (400, 2) this removes key2 to key399, 398
      // keys, and only key0 and key1 remain.
      for (int i = keep; i < keys; ++i) store->DeleteKey("key" + std::to_string(i));
    }
    std::string bytes = readFile(path);
    // The next call, and the test itself, must start without a profile at this path; otherwise the
    // leftover keys would be loaded.
    std::filesystem::remove(path);
    return bytes;
  }

  // Shows that the profile now at `path` really works. The caller must have closed its own store
  // first, so that what is read back comes from the file.
  void expectNewProfileSavesAndReopens() {
    {
      auto store = openSqliteStore(path, &log);
      store->SetInt("coins", 77);
    }
    // A separate log, because the fixture's log may already hold the error that the calling test
    // provoked.
    Log reopenLog;
    auto store = openSqliteStore(path, &reopenLog);
    EXPECT_EQ(store->GetInt("coins"), 77);
    EXPECT_TRUE(errorLines(reopenLog).empty());
  }
};

TEST_F(SqliteStoreTest, FramesQueuedWithoutWaitingAreAllSavedWhenTheStoreCloses) {
  {
    auto store = openSqliteStore(path, &log);
    // No flush() is called anywhere in this loop. Only closing the store can make sure that the
    // frames still queued reach the file.
    for (int frame = 1; frame <= 300; ++frame) {
      store->SetInt("frame", frame);
      store->SetInt("lap" + std::to_string(frame % 10), frame);
      // Frame 300 is a multiple of 10 and of 50, so it writes "lap0" and deletes it in the same
      // frame. That is why the key must be missing at the end.
      if (frame % 50 == 0) store->DeleteKey("lap0");
      store->commitFrame();
    }
  }
  auto store = openSqliteStore(path, &log);
  EXPECT_EQ(store->GetInt("frame"), 300);
  EXPECT_FALSE(store->HasKey("lap0"));
  EXPECT_EQ(store->GetInt("lap9"), 299);
  // "frame" plus "lap1" to "lap9" make ten keys. "lap9" was last written in frame 299.
  EXPECT_EQ(store->values().size(), 10u);
  EXPECT_TRUE(errorLines(log).empty());
}

TEST_F(SqliteStoreTest, MissingDirectoryIsCreated) {
  // Neither of the two folders exists yet, so opening the store has to create both levels.
  path = dir.file("nested/deeper/profile.sqlite");
  {
    auto store = openSqliteStore(path, &log);
    store->SetString("car", "Ember");
  }
  EXPECT_EQ(openSqliteStore(path, &log)->GetString("car"), "Ember");
  EXPECT_TRUE(errorLines(log).empty());
}

// SQLite takes an empty file for an empty database, so this must count as a first start and not as
// damage.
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
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  const std::string profile = makeProfileBytes(600, 600);
  // Makes sure the profile spans more than eight 4096-byte pages, so that the truncated cases lose
  // real content and still leave a file with several pages.
  ASSERT_GT(profile.size(), 8u * 4096u);
  // Garbage over the first page of the free-page list: every row still reads
  // back, but the next save that needs a page would fail for ever.
  std::string freeListHit = makeProfileBytes(400, 2);
  {
    // Reads a big-endian number, the byte order of the SQLite file header: the bytes 0x10 0x00
    // give 16 << 8 = 4096. Without the cast to unsigned char, a byte of 0x80 or more could be
    // sign-extended and spoil the result.
    auto be = [&](size_t at, int bytes) {
      size_t v = 0;
      for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(freeListHit[at + i]);
      return v;
    };
    // The header stores the page size in two bytes at offset 16. 65536 does not fit there, so the
    // file format writes it as 1.
    const size_t pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    // Offset 32 holds the number of the first page of the free-page list, or 0 when there are no
    // free pages.
    const size_t trunk = be(32, 4);
    // Zero would mean that the deletes freed nothing, and the subtraction below would wrap around.
    // Page 1 holds the file header, which this case must leave intact.
    ASSERT_GT(trunk, 1u);
    // Pages are numbered from 1, so page 5 of 4096 bytes starts at 4 * 4096 = 16384. The
    // replacement is as long as the page, so the file keeps its size and only the content of that
    // page is wrong.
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
    // Starts every case with an empty folder; a copy set aside by the case before would otherwise
    // be counted again below.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    log.clear();
    std::string original = c.bytes;
    // Empty bytes mark the case whose file SQLite has to make: a valid database with a table of
    // the right name but other columns.
    if (original.empty()) {
      sqlite3* raw = nullptr;
      sqlite3_open(path.c_str(), &raw);
      sqlite3_exec(raw, "CREATE TABLE profile (name TEXT, score REAL); INSERT INTO profile VALUES ('kai', 3.5);", nullptr, nullptr, nullptr);
      sqlite3_close(raw);
      // Read after the database is closed, so these are the bytes the store will find and must
      // keep.
      original = readFile(path);
    } else {
      writeFile(path, original);
    }
    // The log has to be in place before the store opens, because it must be set aside together
    // with its file, under the same new name plus "-wal".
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

    // Closes the new profile before it is opened again. The copy is compared once more after that,
    // since later saves must not reach it either.
    store.reset();
    expectNewProfileSavesAndReopens();
    EXPECT_TRUE(readFile(copies[0]) == original) << "the new profile never writes into the copy";
  }
}

TEST_F(SqliteStoreTest, SecondDamageNeverOverwritesTheFirstCopy) {
  writeFile(path, "first broken profile");
  // The store is closed at once: opening alone sets the broken file aside, and the next broken
  // file can then be put in its place.
  openSqliteStore(path, &log).reset();
  writeFile(path, "second broken profile");
  openSqliteStore(path, &log).reset();

  std::vector<std::string> copies = damagedCopies();
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> contents = {readFile(copies[0]), readFile(copies[1])};
  // Which copy is listed first does not matter, so the contents are sorted before they are
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken profile", "second broken profile"}));
}

TEST_F(SqliteStoreTest, RowsThatMakeNoSenseAreSkippedAndLeftOnDisk) {
  {
    auto store = openSqliteStore(path, &log);
    store->SetInt("coins", 5);
    store->SetString("car", "Ember");
  }
  // The rows are added through SQLite directly, because the typed setters of the store cannot
  // write a value that contradicts its type.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // Each row breaks one rule: text stored as an int, a number above the int maximum of 2147483647,
  // a number stored as a string, text stored as a float, and a type name the store does not know.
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
  // The skipped keys were found in the log above, so they are reported at a lower level than
  // error.
  EXPECT_TRUE(errorLines(log).empty()) << "bad rows do not make the profile damaged";
  EXPECT_TRUE(damagedCopies().empty());

  store->SetInt("huge_int", 3);  // a fresh write replaces the bad row
  // The old store has to be closed first. Without this line, the assignment below would open the
  // file a second time before letting go of the first store.
  store.reset();
  store = openSqliteStore(path, &log);
  EXPECT_EQ(store->GetInt("huge_int"), 3);
  // "coins", "car" and the rewritten "huge_int". The other four rows are still not shown after
  // another start.
  EXPECT_EQ(store->values().size(), 3u);
}

// A table named "profile" that the store cannot save to is not a profile the
// game can keep: it is set aside exactly as found (before the write-ahead log
// changes a byte) and the values that can be read go into the new profile.
// One the store can save to, though not made by it, is simply used.
TEST_F(SqliteStoreTest, ProfileTableThatCannotBeSavedToIsSetAsideAndItsValuesKept) {
  // One value of each type. Naming the columns lets the same statement fill tables that have
  // further columns, as long as those may be left out.
  const std::string threeRows = "INSERT INTO profile (key, type, value) VALUES ('coins', 'int', 4321), ('car', 'string', 'Ember'), ('volume', 'float', 0.5);";
  const std::map<std::string, StoredValue> threeValues = {{"coins", 4321}, {"car", std::string("Ember")}, {"volume", 0.5f}};
  struct Case {
    const char* name;
    std::string sql;
    // True when the file must be moved away and its readable values carried over; false when the
    // store must go on using the file as it is.
    bool setAside;
    std::map<std::string, StoredValue> values;  // what the game sees, then and after reopening
  };
  // The set-aside tables would refuse or change a save: without a unique key a row cannot be
  // replaced by key, a required extra column stays unfilled, an INTEGER column in a STRICT table
  // rejects text, and a NUMERIC column turns the string "12" into the number 12. Two cases carry
  // no values over: one has a number as its key, the other has no table called profile at all.
  const Case cases[] = {
      {"no primary key", "CREATE TABLE profile (key TEXT, type TEXT, value);" + threeRows, true, threeValues},
      {"an extra NOT NULL column",
       "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value, owner TEXT NOT NULL);"
       "INSERT INTO profile VALUES ('coins', 'int', 4321, 'kai');",
       true,
       {{"coins", 4321}}},
      {"values must be whole numbers",
       "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value INTEGER) STRICT;"
       "INSERT INTO profile VALUES ('coins', 'int', 4321);",
       true,
       {{"coins", 4321}}},
      {"values that look like numbers become numbers",
       "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NUMERIC);" + threeRows, true, threeValues},
      {"keys are numbers", "CREATE TABLE profile (key INTEGER PRIMARY KEY, type TEXT NOT NULL, value); INSERT INTO profile VALUES (7, 'int', 1);",
       true,
       {}},
      {"an index named profile", "CREATE TABLE other (a); CREATE INDEX profile ON other (a);", true, {}},
      {"a table with row ids", "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);" + threeRows, false, threeValues},
      {"an extra column that may stay empty",
       "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value, note TEXT);" + threeRows, false, threeValues},
      {"the key unique but not the primary key",
       "CREATE TABLE profile (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, type TEXT NOT NULL, value);" + threeRows, false,
       threeValues},
  };
  // Copies the values into an ordered map, so the comparison does not depend on the order in which
  // the store keeps them.
  auto valuesOf = [](const ProfileStore& store) { return std::map<std::string, StoredValue>(store.values().begin(), store.values().end()); };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    log.clear();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    // Closed before the bytes are read, so that `original` is the finished file and no other
    // connection is open when the store starts.
    sqlite3_close(raw);
    const std::string original = readFile(path);

    {
      auto store = openSqliteStore(path, &log);
      // The game must see the same values whether the file was kept or replaced; only the copies
      // and the log tell the two apart.
      EXPECT_EQ(valuesOf(*store), c.values);
      std::vector<std::string> copies = damagedCopies();
      if (c.setAside) {
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(readFile(copies[0]) == original) << "the copy must be the file exactly as found";
        std::vector<std::string> errors = errorLines(log);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(copies[0]), std::string::npos) << errors[0];
      } else {
        EXPECT_TRUE(copies.empty());
        EXPECT_TRUE(errorLines(log).empty()) << errorLines(log).front();
      }
      // This goes into whichever file is now in use. Finding it after reopening, next to the older
      // values, proves that this file can be saved to.
      store->SetInt("laps", 3);
    }
    Log reopenLog;
    auto store = openSqliteStore(path, &reopenLog);
    std::map<std::string, StoredValue> expected = c.values;
    expected.emplace("laps", 3);
    EXPECT_EQ(valuesOf(*store), expected) << "the values are saved in the profile now in use";
    EXPECT_TRUE(errorLines(reopenLog).empty());
  }
}

// ---- Cases that need a child process: other permissions, a full disk ----

using store_test::check;
using store_test::inChild;

// None of these is damage: whatever can be read is shown, nothing is moved or
// written, and once the permissions are back the player has everything.
TEST_F(SqliteStoreTest, PermissionProblemsNeverCostTheOnlyCopy) {
  struct Case {
    const char* name;
    bool validProfile;  // a good profile or garbage
    mode_t fileMode;
    mode_t dirMode;
    bool expectLoaded;  // the profile's values are readable this session
  };
  // Moving a file needs write permission on its folder, not on the file itself, so the cases vary
  // both modes. The damaged file could be read well enough, but its folder does not let it be
  // renamed.
  const Case cases[] = {
      {"unreadable file is left as it is", true, 0000, 0777, false},
      {"damaged file that cannot be moved stays put", false, 0644, 0755, false},
      {"read-only profile is loaded but not written", true, 0444, 0777, true},
      {"profile in a read-only folder is loaded but not written", true, 0644, 0555, true},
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
    // Read before the modes change, since a file with mode 0000 may no longer be readable here.
    const std::string original = readFile(path);
    chmod(path.c_str(), c.fileMode);
    chmod(dir.path().c_str(), c.dirMode);

    // The checks run in a child process and come back as text: each one that does not hold adds
    // its description, so an empty string means that all held.
    std::string problem = inChild(true, [&] {
      Log childLog;
      auto store = openSqliteStore(path, &childLog);
      std::string p;
      // The fallback -1 differs from the stored 12, so values that could not be loaded are told
      // apart from those that were.
      p += check(store->GetInt("coins", -1) == (c.expectLoaded ? 12 : -1), "loaded values");
      p += check(errorLines(childLog).size() == 1, "one error line");
      p += check(childLog.contains(path), "the log names the file");
      p += check(childLog.contains("nothing will be saved"), "log says nothing is saved");
      p += check(!childLog.contains("damaged"), "not called damaged");
      // The change may live in memory for this session, but the byte comparison after the child
      // has ended shows that it never reached the file.
      store->SetInt("coins", 99);
      store->flush();  // must neither throw nor write
      p += check(store->durableSequence() == 0, "nothing is reported durable");
      return p;
    });
    EXPECT_EQ(problem, "");

    // The permissions have to be back before the file is compared and opened again, and before the
    // next case clears the folder.
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_TRUE(readFile(path) == original) << "the file is left exactly as it was";
    if (c.validProfile) {
      Log reopenLog;
      EXPECT_EQ(openSqliteStore(path, &reopenLog)->GetInt("coins"), 12) << "the player's values are all there";
      EXPECT_TRUE(errorLines(reopenLog).empty());
    }
  }
}

// A file whose log cannot follow it must not be moved without it: in a
// shared folder (sticky bit) only the owner of a file may rename it.
TEST_F(SqliteStoreTest, MovingAsideThatFailsHalfWayLeavesBothFilesAsFound) {
  struct Case {
    const char* name;
    uid_t fileOwner;
    uid_t logOwner;
  };
  // The child can rename only the file that belongs to kNobody. In the first case the log stays
  // put, so the profile must stay too. In the second the log can move but the profile cannot, so
  // the log has to return to its old name.
  const Case cases[] = {
      {"the log cannot be moved", store_test::kNobody, 0},
      {"the file cannot be moved, the log is put back", 0, store_test::kNobody},
  };
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the files different owners";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    // Everybody may create files here, but the leading 1 is the sticky bit, which keeps users from
    // renaming files that belong to others.
    chmod(dir.path().c_str(), 01777);
    const std::string walPath = path + "-wal";
    writeFile(path, "not a profile");
    writeFile(walPath, "log of the broken profile");
    ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(chown(walPath.c_str(), c.logOwner, c.logOwner), 0);

    std::string problem = inChild(true, [&] {
      Log childLog;
      auto store = openSqliteStore(path, &childLog);
      std::string p;
      p += check(store->values().empty(), "empty profile");
      p += check(errorLines(childLog).size() == 1, "one error line");
      p += check(childLog.contains("cannot move it aside"), "the log says it could not be moved");
      p += check(childLog.contains("it is left as it is"), "the log says nothing moved");
      // The session goes on with an empty profile. Setting and flushing a value must not write
      // over the broken file or its log.
      store->SetInt("coins", 1);
      store->flush();
      return p;
    });
    EXPECT_EQ(problem, "");
    EXPECT_EQ(readFile(path), "not a profile");
    EXPECT_EQ(readFile(walPath), "log of the broken profile") << "the log stays beside its file";
    // Searches by prefix instead of calling damagedCopies(), which leaves out names ending in -wal
    // and would miss a log stranded under the new name.
    EXPECT_TRUE(store_test::filesStartingWith(dir.path(), "profile.sqlite.damaged-").empty());
  }
}

TEST_F(SqliteStoreTest, FullDiskIsReportedAndTheChangesAreSavedOnceThereIsRoom) {
  // The signal setting and the file size limit hold for a whole process, so they are changed in a
  // child and cannot disturb other tests.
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
      // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
      // the soft one again later without special rights.
      tight.rlim_cur = 256 * 1024;  // room for the small profile, not for the big value
      setrlimit(RLIMIT_FSIZE, &tight);

      // 1 << 20 is 1048576 bytes, four times the 262144 that the limit allows.
      const std::string big(1 << 20, 'x');
      store->SetString("replay", big);
      store->flush();
      p += check(childLog.contains("failed"), "the failed save is logged");
      // A failed save must not cost the running game anything: both values are still answered from
      // memory.
      p += check(store->GetString("replay") == big && store->GetInt("coins") == 5, "the cache keeps everything");
      const uint64_t durableBefore = store->durableSequence();
      p += check(durableBefore < store->submittedSequence(), "the failed frame is not reported durable");

      // The big value is still unsaved and the limit still holds, so this flush belongs to the
      // same failing stretch and must not add a second error line.
      store->SetInt("coins", 6);
      store->flush();
      p += check(errorLines(childLog).size() == 1, "one error for the whole failing stretch");

      setrlimit(RLIMIT_FSIZE, &original);
      // One small change after the limit is lifted. The flush has to bring along everything held
      // back: the big value, "coins" at 6 and this one.
      store->SetInt("laps", 3);
      store->flush();
      p += check(childLog.contains("works again"), "recovery is logged");
      p += check(store->durableSequence() == store->submittedSequence(), "everything durable again");
    }
    // The first store was closed at the end of the block, so these values come from the file and
    // not from the memory that kept them during the failure.
    auto reopened = openSqliteStore(path, &childLog);
    p += check(reopened->GetString("replay").size() == (1u << 20), "the value that failed first was saved on retry");
    p += check(reopened->GetInt("coins") == 6 && reopened->GetInt("laps") == 3, "later values saved");
    return p;
  });
  EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace platform
