// What the game sees of its profile: typed values, defaults, deletes, and the
// per-frame batches handed to the disk. The same table runs against the
// in-memory store and against a SQLite file that is closed and reopened.

#include "platform/store/profile_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "platform/core/log.h"
#include "store_test_util.h"

namespace platform {
namespace {

// No case in the table stores -7, -7.5f or "fallback", so getting one of them back proves that the
// get fell through to the caller's default.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = -7.5f;
constexpr const char* kStringDefault = "fallback";

// At most one of the three answers is set in a case. With all three unset the key must be absent,
// because expectReads derives the expected HasKey from them.
struct ReadCase {
  const char* name;
  // The last frame may be left uncommitted: the tests read it while it is still pending, then
  // commit or flush it themselves.
  std::function<void(ProfileStore&)> write;  // may span several frames
  std::string key;
  // What each typed get of `key` answers; unset means "the caller's default".
  std::optional<int> asInt;
  std::optional<float> asFloat;
  std::optional<std::string> asString;
};

// NaN is unequal even to itself, so a plain == would reject the "float not a number" case although
// the store kept the value.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Built once, on the first call, and shared by the memory and the SQLite test. The writers capture
// nothing and get the store as an argument, so each can run against any number of stores.
const std::vector<ReadCase>& readCases() {
  static const std::vector<ReadCase> cases = {
      {"int", [](ProfileStore& s) { s.SetInt("coins", 42); }, "coins", 42, {}, {}},
      {"int lowest", [](ProfileStore& s) { s.SetInt("coins", INT_MIN); }, "coins", INT_MIN, {}, {}},
      {"int highest", [](ProfileStore& s) { s.SetInt("coins", INT_MAX); }, "coins", INT_MAX, {}, {}},
      {"float", [](ProfileStore& s) { s.SetFloat("volume", 0.1f); }, "volume", {}, 0.1f, {}},
      {"float infinity", [](ProfileStore& s) { s.SetFloat("best", std::numeric_limits<float>::infinity()); }, "best", {},
       std::numeric_limits<float>::infinity(), {}},
      {"float not a number", [](ProfileStore& s) { s.SetFloat("best", std::numeric_limits<float>::quiet_NaN()); }, "best", {},
       std::numeric_limits<float>::quiet_NaN(), {}},
      {"string", [](ProfileStore& s) { s.SetString("car", "Blue Comet"); }, "car", {}, {}, "Blue Comet"},
      {"empty string is a value, not missing", [](ProfileStore& s) { s.SetString("car", ""); }, "car", {}, {}, ""},
      {"string with zero byte and accents", [](ProfileStore& s) { s.SetString("name", std::string("a\0b\xC3\xBC", 5)); }, "name", {}, {},
       std::string("a\0b\xC3\xBC", 5)},
      {"empty key", [](ProfileStore& s) { s.SetInt("", 9); }, "", 9, {}, {}},
      {"missing key", [](ProfileStore& s) { s.SetInt("other", 1); }, "coins", {}, {}, {}},
      {"last write wins within a frame", [](ProfileStore& s) { s.SetInt("coins", 1); s.SetInt("coins", 2); }, "coins", 2, {}, {}},
      {"retyped key answers only the new type",
       [](ProfileStore& s) {
         // The commit puts the int and the string in different frames, so the second frame has to
         // replace a value already handed over, not just overwrite a pending one.
         s.SetInt("slot", 1);
         s.commitFrame();
         s.SetString("slot", "one");
       },
       "slot", {}, {}, "one"},
      {"deleted key",
       [](ProfileStore& s) {
         s.SetInt("coins", 5);
         s.commitFrame();
         s.DeleteKey("coins");
       },
       "coins", {}, {}, {}},
      {"deleted then written again in one frame",
       [](ProfileStore& s) {
         // The last frame both deletes and writes the key, and the write must win. If the delete
         // won, GetFloat would give the default; if the old 5 survived, GetInt would answer it.
         s.SetInt("coins", 5);
         s.commitFrame();
         s.DeleteKey("coins");
         s.SetFloat("coins", 2.5f);
       },
       "coins", {}, 2.5f, {}},
      // Reads between the writes: what was read last must not be answered again.
      {"read, then deleted",
       [](ProfileStore& s) {
         s.SetInt("coins", 5);
         EXPECT_TRUE(s.HasKey("coins"));
         s.DeleteKey("coins");
       },
       "coins", {}, {}, {}},
      {"read, then rewritten", [](ProfileStore& s) { s.SetInt("coins", 1); EXPECT_EQ(s.GetInt("coins"), 1); s.SetInt("coins", 2); }, "coins", 2, {}, {}},
      {"read, then all deleted and written again as another type",
       [](ProfileStore& s) {
         s.SetInt("coins", 5);
         EXPECT_EQ(s.GetInt("coins"), 5);
         s.DeleteAll();
         s.SetFloat("coins", 2.5f);
       },
       "coins", {}, 2.5f, {}},
      {"keys differ by case",
       [](ProfileStore& s) {
         s.SetInt("Coins", 1);
         s.SetInt("coins", 2);
       },
       "coins", 2, {}, {}},
      {"other case is another key", [](ProfileStore& s) { s.SetInt("Coins", 1); }, "COINS", {}, {}, {}},
      {"delete all then write in the same frame: written key",
       [](ProfileStore& s) {
         // The first frame hands over a=1 and b=2, the second clears and writes b=3. If the clear
         // were applied after that write, b would be missing on reopen instead of 3.
         s.SetInt("a", 1);
         s.SetInt("b", 2);
         s.commitFrame();
         s.DeleteAll();
         s.SetInt("b", 3);
       },
       "b", 3, {}, {}},
      {"delete all then write in the same frame: other key",
       [](ProfileStore& s) {
         // Same writes as the case before, seen from the key that is not rewritten: if the clear
         // got lost on its way to the file, a would come back as 1 on reopen.
         s.SetInt("a", 1);
         s.SetInt("b", 2);
         s.commitFrame();
         s.DeleteAll();
         s.SetInt("b", 3);
       },
       "a", {}, {}, {}},
      {"delete all in an uncommitted frame",
       [](ProfileStore& s) {
         s.SetInt("a", 1);
         s.DeleteAll();
         s.SetString("c", "kept");
       },
       "c", {}, {}, "kept"},
  };
  return cases;
}

// By the key's text, and through a handle that may have been looked up
// before (in this store or another): both must read the same.
void expectReads(const ProfileStore& store, const ReadCase& c, const StoreKey& handle) {
  // Each typed get is asked, not only the matching one, so a conversion would show. For the case
  // "int" these must give 42, then -7.5f from GetFloat and "fallback" from GetString.
  EXPECT_EQ(store.GetInt(c.key, kIntDefault), c.asInt.value_or(kIntDefault));
  EXPECT_EQ(store.GetInt(handle, kIntDefault), c.asInt.value_or(kIntDefault));
  for (float f : {store.GetFloat(c.key, kFloatDefault), store.GetFloat(handle, kFloatDefault)})
    EXPECT_TRUE(sameFloat(f, c.asFloat.value_or(kFloatDefault))) << f;
  EXPECT_EQ(store.GetString(c.key, kStringDefault), c.asString.value_or(kStringDefault));
  EXPECT_EQ(store.GetString(handle, kStringDefault), c.asString.value_or(kStringDefault));
  // An optional holding "" or NaN still counts as set, so an empty string must be reported as
  // present.
  EXPECT_EQ(store.HasKey(c.key), c.asInt || c.asFloat || c.asString);
  EXPECT_EQ(store.HasKey(handle), c.asInt || c.asFloat || c.asString);
}

TEST(ProfileStoreValues, MemoryStoreAnswersEachTypeOrTheDefault) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.name);
    MemoryStore store;
    // Looked up before anything is written: the writes must not leave it stale.
    const StoreKey handle(c.key);
    store.HasKey(handle);
    c.write(store);
    // Read once with the changes pending and once after the commit: a write is visible at once,
    // and handing the frame over must not alter any answer.
    expectReads(store, c, handle);
    store.commitFrame();
    expectReads(store, c, handle);
  }
}

TEST(ProfileStoreValues, SqliteStoreKeepsEachValueAcrossReopen) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so no case can read a value that an earlier one left in the
    // file.
    store_test::TempDir dir;
    const std::string path = dir.file("profile.sqlite");
    Log log;
    const StoreKey handle(c.key);
    {
      // The inner scope destroys this store before the path is opened again, so the reads after
      // reopening can only come from the file.
      auto store = openSqliteStore(path, &log);
      c.write(*store);
      expectReads(*store, c, handle);
      store->flush();
      expectReads(*store, c, handle);
    }
    // The handle was last looked up in the store now gone.
    auto reopened = openSqliteStore(path, &log);
    expectReads(*reopened, c, handle);
    // The message is built only when the check fails, that is when there is at least one line, so
    // front() is not called on an empty list.
    EXPECT_TRUE(store_test::errorLines(log).empty()) << store_test::errorLines(log).front();
  }
}

// A handle read after every change, each of which may move, drop or bring
// back its value: it must always read what the key's text reads.
TEST(ProfileStoreValues, AHandleReadsWhatItsTextReadsAfterEveryChange) {
  struct Change {
    const char* name;
    std::function<void(ProfileStore&)> apply;
  };
  // The steps build on each other in one store, so their order matters: "coins" goes from missing
  // to 1, 2, still 2 among 500 new keys, missing, 2.5f, missing and finally "many".
  const Change changes[] = {
      {"nothing written yet", [](ProfileStore&) {}},
      {"first written", [](ProfileStore& s) { s.SetInt("coins", 1); }},
      {"rewritten", [](ProfileStore& s) { s.SetInt("coins", 2); }},
      {"many other keys added", [](ProfileStore& s) { for (int i = 0; i < 500; ++i) s.SetInt("car" + std::to_string(i), i); }},
      {"deleted", [](ProfileStore& s) { s.DeleteKey("coins"); }},
      {"written as another type", [](ProfileStore& s) { s.SetFloat("coins", 2.5f); }},
      {"all deleted", [](ProfileStore& s) { s.DeleteAll(); }},
      {"written again after all deleted", [](ProfileStore& s) { s.SetString("coins", "many"); }},
  };
  MemoryStore store;
  const StoreKey handle("coins");
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(store);
    EXPECT_EQ(store.HasKey(handle), store.HasKey("coins"));
    EXPECT_EQ(store.GetInt(handle, -1), store.GetInt("coins", -1));
    EXPECT_TRUE(sameFloat(store.GetFloat(handle, -1), store.GetFloat("coins", -1)));
    EXPECT_EQ(store.GetString(handle, "none"), store.GetString("coins", "none"));
  }
}

// Nothing of a memory store survives the process, so no frame may be
// reported durable: a caller waiting for durability must not be told "saved".
TEST(ProfileStoreValues, MemoryStoreReportsNothingDurable) {
  MemoryStore store({{"coins", 4321}});
  store.SetInt("coins", 4400);
  store.commitFrame();
  store.SetInt("laps", 1);
  store.flush();
  // The commit is frame 1 and the flush submits the pending "laps" as frame 2. The value given to
  // the constructor takes no number.
  EXPECT_EQ(store.submittedSequence(), 2u);
  EXPECT_EQ(store.durableSequence(), 0u);
  EXPECT_EQ(store.GetInt("coins"), 4400);
}

TEST(ProfileStoreValues, GetsWithoutDefaultReadZeroAndEmpty) {
  MemoryStore store;
  store.SetString("name", "Kai");
  // "name" holds a string, so the int get treats it like a missing key and gives 0.
  EXPECT_EQ(store.GetInt("name"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetString("name"), "Kai");
}

// Records what the store would hand to the disk.
class RecordingStore final : public ProfileStore {
 public:
  std::vector<Batch> batches;
  // Goes through loadValue instead of a Set call, so the value counts as already stored and is not
  // part of the next batch.
  void preload(std::string key, StoredValue value) { loadValue(std::move(key), std::move(value)); }

 protected:
  // Keeps the batches in the order of the commits, so batches[0] is the first frame that had
  // changes.
  void submit(Batch batch) override { batches.push_back(std::move(batch)); }
};

// The map sorts by key, so the comparisons do not depend on the order in which a batch lists its
// upserts.
std::map<std::string, StoredValue> upsertsOf(const ProfileStore::Batch& b) { return {b.upserts.begin(), b.upserts.end()}; }

TEST(ProfileStoreBatches, FrameHandsOverOnlyItsChangesWithTheLastValue) {
  RecordingStore store;
  store.preload("coins", 10);
  store.preload("car", std::string("Comet"));
  store.preload("volume", 0.5f);
  EXPECT_EQ(store.pendingChanges(), 0u) << "loading is not a change";

  store.SetInt("coins", 11);
  store.SetInt("coins", 12);
  store.SetString("track", "Harbour");
  store.DeleteKey("car");
  // Deleting a key the store does not hold must leave no trace: the expected deletes below contain
  // "car" alone.
  store.DeleteKey("never-stored");
  store.commitFrame();

  ASSERT_EQ(store.batches.size(), 1u);
  const ProfileStore::Batch& b = store.batches[0];
  EXPECT_FALSE(b.clearFirst);
  EXPECT_EQ(upsertsOf(b), (std::map<std::string, StoredValue>{{"coins", 12}, {"track", std::string("Harbour")}}));
  EXPECT_EQ(b.deletes, std::vector<std::string>{"car"});
  EXPECT_EQ(b.sequence, 1u);
  EXPECT_EQ(store.pendingChanges(), 0u);

  store.commitFrame();
  EXPECT_EQ(store.batches.size(), 1u) << "a frame without changes hands over nothing";

  store.SetFloat("volume", 0.75f);
  store.commitFrame();
  ASSERT_EQ(store.batches.size(), 2u);
  EXPECT_EQ(upsertsOf(store.batches[1]), (std::map<std::string, StoredValue>{{"volume", 0.75f}}));
  // The empty commit in between used up no number, so this frame follows 1 directly.
  EXPECT_EQ(store.batches[1].sequence, 2u);
}

TEST(ProfileStoreBatches, DeleteAllClearsFirstThenAppliesLaterWritesOfTheFrame) {
  RecordingStore store;
  store.preload("coins", 10);
  store.preload("car", std::string("Comet"));
  store.SetInt("early", 1);  // written before the delete-all: gone with it
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("coins"));
  store.SetInt("coins", 1);
  // Written and deleted after the clear, "coins" must appear neither as an upsert nor as a delete;
  // the clear already removes the stored 10.
  store.DeleteKey("coins");
  store.SetString("car", "Ember");
  store.commitFrame();

  ASSERT_EQ(store.batches.size(), 1u);
  const ProfileStore::Batch& b = store.batches[0];
  EXPECT_TRUE(b.clearFirst);
  EXPECT_EQ(upsertsOf(b), (std::map<std::string, StoredValue>{{"car", std::string("Ember")}}));
  EXPECT_TRUE(b.deletes.empty()) << "everything is deleted already";

  store.SetInt("coins", 3);
  store.commitFrame();
  ASSERT_EQ(store.batches.size(), 2u);
  EXPECT_FALSE(store.batches[1].clearFirst) << "the clear belongs to one frame only";
}

TEST(ProfileStoreBatches, DeleteAllAloneStillReachesTheDisk) {
  RecordingStore store;
  store.preload("coins", 10);
  store.DeleteAll();
  // The clear itself counts as one change though no key is written. If it counted as none, the
  // frame would look empty, nothing would be handed over and "coins" would be back at the next
  // start.
  EXPECT_EQ(store.pendingChanges(), 1u);
  store.commitFrame();
  ASSERT_EQ(store.batches.size(), 1u);
  EXPECT_TRUE(store.batches[0].clearFirst);
  EXPECT_TRUE(store.batches[0].upserts.empty());
}

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  // A null value unsets the variable, while "" sets it to empty; the path test needs both. Only
  // the name's pointer is kept, so the name must outlive this object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv or
    // unsetenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, which is different from one that
    // existed with an empty value.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a value set in the meantime.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProfileStorePath, FollowsTheUsersDataDirectory) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
  // .local/share under HOME.
  const Case cases[] = {
      {"/data/kai", "/home/kai", "/data/kai/kx-racing/profile.sqlite"},
      {nullptr, "/home/kai", "/home/kai/.local/share/kx-racing/profile.sqlite"},
      {"", "/home/kai", "/home/kai/.local/share/kx-racing/profile.sqlite"},
      {"relative/dir", "/home/kai", "/home/kai/.local/share/kx-racing/profile.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Both variables are put back at the end of each pass, so every case starts from the real
    // environment.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultStorePath(), c.expected);
  }
}

}  // namespace
}  // namespace platform
