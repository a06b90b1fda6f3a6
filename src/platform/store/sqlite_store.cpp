// The profile on disk: one SQLite table in WAL mode, written by a thread of
// its own so that a frame never waits for the disk.
//
// The writer runs at a low priority and saves in groups: it takes
// everything the frames handed over, at most every kGroupInterval, so on a
// machine with one core it neither wakes up every frame nor takes the core
// from the game. Each group is synced to the disk before it is reported
// durable, so a crash or a power cut loses at most the last group.

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/profile_store.h"

namespace platform {
namespace {

using Batch = ProfileStore::Batch;
using Row = std::pair<std::string, StoredValue>;
using Clock = std::chrono::steady_clock;

// Frames are saved together at most this often; with the time a save takes
// this bounds what a crash can cost (the game's budget is 100 ms).
constexpr auto kGroupInterval = std::chrono::milliseconds(50);
// While saving fails (full disk, ...), how often the writer tries again even
// when no new changes arrive.
constexpr auto kRetryInterval = std::chrono::seconds(1);

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

void report(Log* log, LogLevel level, const std::string& text) {
  if (log) log->write(level, "profile store: " + text);
}

// A failed database call: the result code decides what the game does about it.
struct DbError {
  int code = SQLITE_OK;
  std::string message;
  bool unusable = false;  // a database, but its profile table cannot hold what the game saves
};

// SQLite's words, with what the system said for file errors ("No space left
// on device", "Permission denied"), which is what a player can act on.
DbError errorOf(sqlite3* db, int code) {
  std::string message = sqlite3_errstr(code);
  if (db && message != sqlite3_errmsg(db)) message += std::string(": ") + sqlite3_errmsg(db);
  const int primary = code & 0xff;
  const bool fileError = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                         primary == SQLITE_READONLY || primary == SQLITE_PERM;
  if (code == SQLITE_READONLY_DIRECTORY) {
    message += " (its folder cannot be written)";
  } else if (int err = db ? sqlite3_system_errno(db) : 0; fileError && err != 0) {
    message += std::string(" (") + std::strerror(err) + ")";
  }
  return {code, std::move(message)};
}

DbError unusableTable(std::string message) { return {SQLITE_ERROR, std::move(message), true}; }

// Only these say the file itself is broken. Everything else (busy, full,
// read-only, no permission, I/O) is about where the file is, not what is in it.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// One stored row (key, type, value) as a value, or why it cannot be one.
std::optional<StoredValue> decodeRow(sqlite3_stmt* stmt, std::string& why) {
  const std::string type = columnText(stmt, 1);
  const int kind = sqlite3_column_type(stmt, 2);
  if (type == "int") {
    sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (kind == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX) return StoredValue(static_cast<int>(v));
    why = "not a whole number in range";
  } else if (type == "float") {
    if (kind == SQLITE_NULL) return StoredValue(std::numeric_limits<float>::quiet_NaN());
    if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) return StoredValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
    why = "not a number";
  } else if (type == "string") {
    if (kind == SQLITE_TEXT) return StoredValue(columnText(stmt, 2));
    why = "not text";
  } else {
    why = "unknown type '" + type + "'";
  }
  return std::nullopt;
}

// What the frames still owe the disk: the newest value of each changed key
// (none: deleted), after a delete-all if one happened.
struct Pending {
  bool clearFirst = false;
  std::unordered_map<std::string, std::optional<StoredValue>, StoreKeyHash, std::equal_to<>> changes;
  uint64_t sequence = 0;  // the newest frame folded in

  bool empty() const { return !clearFirst && changes.empty(); }
  void clear() {
    clearFirst = false;
    changes.clear();
    sequence = 0;
  }
  // Folds in one frame; its deletes come before its writes, as in the frame.
  void add(Batch& batch) {
    if (batch.clearFirst) {
      changes.clear();
      clearFirst = true;
    }
    for (std::string& key : batch.deletes) changes.insert_or_assign(std::move(key), std::nullopt);
    for (auto& [key, value] : batch.upserts) changes.insert_or_assign(std::move(key), std::move(value));
    sequence = batch.sequence;
  }
  // Folds in changes made after these.
  void addNewer(Pending& newer) {
    if (newer.clearFirst) {
      changes.clear();
      clearFirst = true;
    }
    for (auto& [key, value] : newer.changes) changes.insert_or_assign(key, std::move(value));
    if (newer.sequence != 0) sequence = newer.sequence;
  }
};

// The open connection with the statements the writer repeats every save.
class ProfileDb {
 public:
  explicit ProfileDb(DbPtr db) : db_(std::move(db)) {}

  sqlite3* get() const { return db_.get(); }

  // A profile table that cannot take these statements (no key to update by,
  // missing columns) fails here, before anything is written.
  std::optional<DbError> prepareWrites() {
    for (auto [stmt, sql] : {std::pair{&begin_, "BEGIN IMMEDIATE"},
                             {&commit_, "COMMIT"},
                             {&rollback_, "ROLLBACK"},
                             {&clear_, "DELETE FROM profile"},
                             {&remove_, "DELETE FROM profile WHERE key = ?1"},
                             {&upsert_,
                              "INSERT INTO profile (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"}}) {
      sqlite3_stmt* raw = nullptr;
      int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      stmt->reset(raw);
      if (rc != SQLITE_OK) {
        DbError error = errorOf(db_.get(), rc);
        error.unusable = (rc & 0xff) == SQLITE_ERROR;
        return error;
      }
    }
    return std::nullopt;
  }

  // Saves a value of each type and reads it back, in a transaction that is
  // always rolled back, so the file keeps every byte. A table that cannot
  // hold what the game saves (a column that turns text into numbers, a
  // strict type, a NOT NULL column the store does not fill) shows here
  // instead of failing every save for ever.
  std::optional<DbError> checkWrites() {
    if (int rc = run(begin_.get()); rc != SQLITE_DONE) return errorOf(db_.get(), rc);
    std::optional<DbError> problem = saveAndReadBack();
    if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
    return problem;
  }

  // Applies the changes as one transaction. Returns why it failed; a failed
  // transaction is rolled back whole.
  std::optional<DbError> write(const Pending& pending) {
    if (int rc = run(begin_.get()); rc != SQLITE_DONE) return errorOf(db_.get(), rc);
    int rc = pending.clearFirst ? run(clear_.get()) : SQLITE_DONE;
    for (auto it = pending.changes.begin(); rc == SQLITE_DONE && it != pending.changes.end(); ++it) {
      if (it->second) {
        bindUpsert(it->first, *it->second);
        rc = run(upsert_.get());
      } else if (!pending.clearFirst) {
        bindText(remove_.get(), 1, it->first);
        rc = run(remove_.get());
      }
    }
    if (rc == SQLITE_DONE) rc = run(commit_.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    DbError error = errorOf(db_.get(), rc);
    if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
    return error;
  }

 private:
  std::optional<DbError> saveAndReadBack() {
    // Looks like a number, so a key column that converts numbers shows too.
    // The transaction is rolled back, so a player key of that name is safe.
    const std::string key = "0042";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "SELECT key, type, value FROM profile WHERE key = ?1", -1, &raw, nullptr);
    StmtPtr select(raw);
    if (rc != SQLITE_OK) return unusableTable(errorOf(db_.get(), rc).message);
    const StoredValue probes[] = {StoredValue(INT_MAX), StoredValue(0.5f), StoredValue(std::string("007"))};
    for (const StoredValue& probe : probes) {
      bindUpsert(key, probe);
      if (rc = run(upsert_.get()); rc != SQLITE_DONE) return saveError(rc);
      bindText(select.get(), 1, key);
      rc = sqlite3_step(select.get());
      std::string why = "not found again";
      bool same = false;
      if (rc == SQLITE_ROW && sqlite3_column_type(select.get(), 0) == SQLITE_TEXT && columnText(select.get(), 0) == key) {
        std::optional<StoredValue> back = decodeRow(select.get(), why);
        same = back && *back == probe;
        if (back && !same) why = "a different value";
      } else if (rc == SQLITE_ROW) {
        why = "the key is not text";
      }
      sqlite3_reset(select.get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return saveError(rc);
      if (!same) return unusableTable(std::string("a saved ") + kindName(probe) + " reads back as " + why);
    }
    bindText(remove_.get(), 1, key);
    if (rc = run(remove_.get()); rc != SQLITE_DONE) return saveError(rc);
    return std::nullopt;
  }

  // A constraint, a type the column refuses, a trigger that fails: the table
  // is the problem. Anything else is the disk's or the lock's.
  DbError saveError(int rc) const {
    DbError error = errorOf(db_.get(), rc);
    const int primary = rc & 0xff;
    error.unusable = primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_ERROR ||
                     primary == SQLITE_RANGE || primary == SQLITE_TOOBIG;
    return error;
  }

  static const char* kindName(const StoredValue& value) {
    return std::holds_alternative<int>(value) ? "whole number" : std::holds_alternative<float>(value) ? "number" : "text";
  }

  static void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }

  void bindUpsert(const std::string& key, const StoredValue& value) {
    sqlite3_stmt* stmt = upsert_.get();
    bindText(stmt, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
      // SQLite stores NaN as NULL; the loader turns a NULL float back into NaN.
      sqlite3_bind_double(stmt, 3, *f);
    } else {
      sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
      bindText(stmt, 3, std::get<std::string>(value));
    }
  }

  static int run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
  }

  // Statements are declared after the connection so they are finalized first.
  DbPtr db_;
  StmtPtr begin_, commit_, rollback_, clear_, remove_, upsert_;
};

// A low priority for the calling thread only: on one core the writer waking
// up no longer takes the core from the game mid-frame, it waits for the
// game's time slice to end. Not the lowest (19): there each burst of work
// leaves it waiting ~10 ms for its next turn, and a save finishing late is
// what a crash would cost.
void lowerThisThreadsPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

class SqliteStore final : public ProfileStore {
 public:
  // `rowsToSave` were read from an old file and are not in this one yet.
  SqliteStore(std::unique_ptr<ProfileDb> db, std::vector<Row> rows, bool rowsToSave, std::string path, Log* log)
      : path_(std::move(path)), log_(log) {
    for (auto& [key, value] : rows) {
      if (!rowsToSave) {
        loadValue(std::move(key), std::move(value));
      } else if (const int* i = std::get_if<int>(&value)) {
        SetInt(key, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        SetFloat(key, *f);
      } else {
        SetString(key, std::get<std::string>(value));
      }
    }
    writer_ = std::thread(&SqliteStore::runWriter, this, std::move(db));
  }

  ~SqliteStore() override {
    flush();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
  }

  uint64_t durableSequence() const override { return durable_.load(std::memory_order_acquire); }

 protected:
  // The game's thread: fold the frame into what is pending and, only when the
  // writer sleeps with nothing to do, wake it. No disk, no waiting.
  void submit(Batch batch) override {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      pending_.add(batch);
      submitted_ = batch.sequence;
      wake = writerIdle_;
      writerIdle_ = false;
    }
    if (wake) wake_.notify_one();
  }

  // Has the writer save everything now, without waiting for the next group,
  // and waits until it has (or has tried and failed).
  void waitDurable() override {
    std::unique_lock lock(mutex_);
    if (pending_.empty() && durable_.load(std::memory_order_acquire) == submitted_) return;
    const uint64_t ticket = ++flushesAsked_;
    wake_.notify_one();
    handled_.wait(lock, [&] { return flushesDone_ >= ticket; });
  }

 private:
  // The writer thread: owns the connection, so every transaction and every
  // checkpoint happens here and never on the game's thread.
  void runWriter(std::unique_ptr<ProfileDb> db) {
    lowerThisThreadsPriority();
    Pending work;  // taken from the frames, being saved
    Pending owed;  // what failed saves still owe the disk, oldest first
    bool failing = false;
    Clock::time_point lastStart{};
    std::unique_lock lock(mutex_);
    for (;;) {
      auto urgent = [this] { return stopping_ || flushesAsked_ > flushesDone_; };
      if (owed.empty()) {
        writerIdle_ = true;
        wake_.wait(lock, [&] { return urgent() || !pending_.empty(); });
        writerIdle_ = false;
      }
      // Let the frames gather into one save, unless the game is quitting.
      wake_.wait_until(lock, lastStart + (owed.empty() ? Clock::duration(kGroupInterval) : Clock::duration(kRetryInterval)), urgent);
      lastStart = Clock::now();
      std::swap(work, pending_);
      const uint64_t flushes = flushesAsked_;
      const bool stop = stopping_;
      lock.unlock();

      if (!owed.empty()) {
        owed.addNewer(work);
        std::swap(owed, work);
        owed.clear();
      }
      if (!work.empty()) {
        std::optional<DbError> error = writeSafely(*db, work);
        if (!error) {
          durable_.store(work.sequence, std::memory_order_release);
          if (failing) report(log_, LogLevel::Info, "saving to " + path_ + " works again");
          failing = false;
          work.clear();
        } else {
          // Report once per failing stretch, not every save, and keep the
          // changes: the cache still has them and the next save retries them.
          if (stop) {
            report(log_, LogLevel::Error, "the last changes could not be saved to " + path_ + " (" + error->message + ")");
          } else if (!failing) {
            report(log_, LogLevel::Error,
                   "saving to " + path_ + " failed (" + error->message + "); the changes stay in memory and are retried");
          }
          failing = true;
          std::swap(owed, work);
        }
      }

      lock.lock();
      flushesDone_ = flushes;
      handled_.notify_all();
      if (stop) break;
    }
  }

  static std::optional<DbError> writeSafely(ProfileDb& db, const Pending& work) {
    try {
      return db.write(work);
    } catch (const std::exception& e) {
      return DbError{SQLITE_NOMEM, e.what()};
    }
  }

  std::string path_;
  Log* log_;
  std::mutex mutex_;
  std::condition_variable wake_;     // the writer: work arrived, flush or stop
  std::condition_variable handled_;  // flush(): the writer finished a save
  Pending pending_;                  // handed over by the frames, not yet taken by the writer
  uint64_t submitted_ = 0;           // last sequence handed over
  uint64_t flushesAsked_ = 0;
  uint64_t flushesDone_ = 0;  // flushes whose changes the writer has dealt with (saved or failed)
  bool writerIdle_ = false;   // the writer waits for work and must be woken
  bool stopping_ = false;
  std::atomic<uint64_t> durable_{0};
  std::thread writer_;  // last: starts once everything above exists
};

// ---- Opening ----

enum class OpenStatus {
  Ok,
  ReadOnly,     // read and loaded, but it cannot be written now
  Damaged,      // the file is broken: it cannot be read as a database
  Unusable,     // a database whose profile table cannot hold what the game saves
  Unavailable,  // nothing wrong with the file, it just cannot be opened now
};

struct Opened {
  OpenStatus status = OpenStatus::Ok;
  DbError error;  // why, when not Ok
  std::unique_ptr<ProfileDb> db;
  std::vector<Row> rows;  // what could be read
};

// `loaded`: every row of the file is in `rows` (a file with no profile yet
// counts), so only writing is in question.
Opened fault(DbError error, std::vector<Row> rows, bool loaded) {
  Opened result;
  result.status = error.unusable ? OpenStatus::Unusable
                  : isDamage(error.code) ? OpenStatus::Damaged
                  : loaded ? OpenStatus::ReadOnly
                           : OpenStatus::Unavailable;
  result.error = std::move(error);
  result.rows = std::move(rows);
  return result;
}

std::optional<DbError> exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return errorOf(db, rc);
  return std::nullopt;
}

// Runs a statement that answers with one text row and returns that text.
std::optional<DbError> pragmaText(sqlite3* db, const char* sql, std::string& answer) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return errorOf(db, rc);
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    answer = columnText(stmt.get(), 0);
    return std::nullopt;
  }
  if (rc == SQLITE_DONE) return std::nullopt;
  return errorOf(db, rc);
}

// Reads every row. Rows that make no sense are skipped (and reported) rather
// than failing the whole profile.
std::optional<DbError> loadRows(sqlite3* db, const std::string& path, Log* log, std::vector<Row>& rows) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM profile", -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) {
    DbError error = errorOf(db, rc);
    if ((rc & 0xff) == SQLITE_ERROR) error = unusableTable(std::string("not a profile table: ") + sqlite3_errmsg(db));
    return error;
  }
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::string key = columnText(stmt.get(), 0);
    std::string why;
    if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) {
      why = "the key is not text";
    } else if (std::optional<StoredValue> value = decodeRow(stmt.get(), why)) {
      rows.emplace_back(std::move(key), std::move(*value));
      continue;
    }
    report(log, LogLevel::Warning, "ignored key '" + key + "' in " + path + ": " + why);
  }
  if (rc != SQLITE_DONE) return errorOf(db, rc);
  return std::nullopt;
}

// Checks the file page by page before anything writes to it, so a damaged
// file is moved aside exactly as it was found.
std::optional<DbError> checkIntegrity(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return errorOf(db, rc);
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return errorOf(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
  std::string first = columnText(stmt.get(), 0);
  if (first != "ok") return DbError{SQLITE_CORRUPT, "integrity check: " + first};
  return std::nullopt;
}

void configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  // Closing must not fold a log into a file that turns out to be damaged.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 1000);
}

// Checks the file and reads the profile without changing a byte of it.
// `kind` says what "profile" is in it ("" when there is none yet).
std::optional<DbError> readProfile(sqlite3* db, const std::string& path, Log* log, std::string& kind, std::vector<Row>& rows) {
  if (auto error = checkIntegrity(db)) return error;
  if (auto error = pragmaText(db, "SELECT type FROM sqlite_schema WHERE name = 'profile'", kind)) return error;
  if (kind.empty()) return std::nullopt;
  if (kind != "table") return unusableTable("'profile' is a " + kind + ", not a table");
  return loadRows(db, path, log, rows);
}

Opened openForWriting(const std::string& path, Log* log) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return fault(errorOf(db.get(), rc), {}, false);
  configure(db.get());

  // Read and check everything before the first write, so a file that turns
  // out not to be usable is still moved aside exactly as found.
  std::string kind;
  std::vector<Row> rows;
  if (auto error = readProfile(db.get(), path, log, kind, rows)) return fault(*error, std::move(rows), false);
  if (sqlite3_db_readonly(db.get(), "main") == 1) return fault(DbError{SQLITE_READONLY, "the file is read-only"}, std::move(rows), true);

  auto profile = std::make_unique<ProfileDb>(std::move(db));
  sqlite3* conn = profile->get();
  const bool existing = !kind.empty();
  if (existing) {
    if (auto error = profile->prepareWrites()) return fault(*error, std::move(rows), true);
    if (auto error = profile->checkWrites()) return fault(*error, std::move(rows), true);
  }

  std::string mode;
  if (auto error = pragmaText(conn, "PRAGMA journal_mode = WAL", mode)) return fault(*error, std::move(rows), true);
  if (mode != "wal") return fault(DbError{SQLITE_CANTOPEN, "cannot use a write-ahead log (journal mode " + mode + ")"}, std::move(rows), true);
  // FULL: each save is synced to the disk before it counts as durable, so
  // not even a power cut loses more than the last group.
  if (auto error = exec(conn,
                        "PRAGMA synchronous = FULL;"
                        "PRAGMA journal_size_limit = 4194304;"
                        "CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;")) {
    return fault(*error, std::move(rows), true);
  }
  if (!existing) {
    if (auto error = profile->prepareWrites()) return fault(*error, std::move(rows), true);
  }
  sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  Opened result;
  result.db = std::move(profile);
  result.rows = std::move(rows);
  return result;
}

std::string uriPath(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

// For a file that is fine but cannot be opened for writing (read-only folder
// or mount, full disk): reads it as it is on disk without creating the log
// or index files beside it. Status ReadOnly when the profile was read.
Opened readUnchanged(const std::string& path, Log* log) {
  sqlite3* raw = nullptr;
  const std::string uri = uriPath(path) + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return fault(errorOf(db.get(), rc), {}, false);
  configure(db.get());
  std::string kind;
  std::vector<Row> rows;
  if (auto error = readProfile(db.get(), path, log, kind, rows)) return fault(*error, {}, false);
  Opened result;
  result.status = OpenStatus::ReadOnly;
  result.rows = std::move(rows);
  return result;
}

// Only a file with something in it can be damaged; an empty one is a new profile.
bool hasContent(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return !ec ? size > 0 : std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::unique_ptr<ProfileStore> unsaved(std::vector<Row> rows = {}) { return std::make_unique<MemoryStore>(std::move(rows)); }

std::unique_ptr<ProfileStore> readOnly(const std::string& path, Log* log, const DbError& why, std::vector<Row> rows, const std::string& note = {}) {
  report(log, LogLevel::Error,
         path + " cannot be written (" + why.message + ")" + note + "; the profile is loaded but nothing will be saved this session");
  return unsaved(std::move(rows));
}

std::unique_ptr<ProfileStore> open(const std::string& path, Log* log) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    report(log, LogLevel::Error, "cannot create " + parent.string() + " (" + ec.message() + "); nothing will be saved this session");
    return unsaved();
  }

  const bool hadContent = hasContent(path);
  Opened opened = openForWriting(path, log);
  switch (opened.status) {
    case OpenStatus::Ok:
      return std::make_unique<SqliteStore>(std::move(opened.db), std::move(opened.rows), false, path, log);
    case OpenStatus::ReadOnly:
      return readOnly(path, log, opened.error, std::move(opened.rows));
    case OpenStatus::Unavailable: {
      const int primary = opened.error.code & 0xff;
      if (hadContent && primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
        Opened read = readUnchanged(path, log);
        if (read.status == OpenStatus::ReadOnly) {
          // Read as it is, the file lacks what its write-ahead log holds.
          const std::string note = hasContent(path + "-wal") ? "; the newest changes, in " + path + "-wal, may be missing" : "";
          return readOnly(path, log, opened.error, std::move(read.rows), note);
        }
      }
      report(log, LogLevel::Error,
             "cannot " + std::string(hadContent ? "read " : "open ") + path + " (" + opened.error.message + ")" +
                 (hadContent ? "; it is left as it is, the game runs on an empty profile" : "") + " and nothing will be saved this session");
      return unsaved();
    }
    case OpenStatus::Damaged:
    case OpenStatus::Unusable:
      break;
  }

  // The connection is closed by now, so the file can be moved as it is.
  const bool damaged = opened.status == OpenStatus::Damaged;
  const std::string problem = (damaged ? "cannot read " : "cannot save to ") + path + " (" + opened.error.message + ")";
  std::vector<Row> rows = damaged ? std::vector<Row>{} : std::move(opened.rows);
  store_detail::MoveAsideResult moved = store_detail::moveAside(path, std::chrono::system_clock::now());
  if (!moved.moved) {
    const std::string state = moved.untouched ? "; it is left as it is, " : "; ";
    const std::string profile = rows.empty() ? "the game runs on an empty profile" : "the profile is loaded";
    report(log, LogLevel::Error,
           problem + " and cannot move it aside (" + moved.error + ")" + state + profile + " and nothing will be saved this session");
    return unsaved(std::move(rows));
  }
  report(log, LogLevel::Error,
         problem + "; kept the damaged file as " + moved.newPath + " and started " +
             (rows.empty() ? std::string("an empty profile") : "a new profile with the " + std::to_string(rows.size()) + " values it could read"));

  Opened fresh = openForWriting(path, log);
  if (fresh.status != OpenStatus::Ok) {
    report(log, LogLevel::Error, "cannot create a new profile at " + path + " (" + fresh.error.message + "); nothing will be saved this session");
    return unsaved(std::move(rows));
  }
  return std::make_unique<SqliteStore>(std::move(fresh.db), std::move(rows), true, path, log);
}

}  // namespace

std::unique_ptr<ProfileStore> openSqliteStore(const std::string& path, Log* log) {
  try {
    return open(path, log);
  } catch (const std::exception& e) {
    report(log, LogLevel::Error, "cannot open " + path + " (" + e.what() + "); nothing will be saved this session");
    return std::make_unique<MemoryStore>();
  }
}

}  // namespace platform
