// The profile on disk: one SQLite table in WAL mode, written by a thread of
// its own so that a frame never waits for the disk.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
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
};

DbError errorOf(sqlite3* db, int code) {
  return {code, std::string(sqlite3_errstr(code)) + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string())};
}

// The open connection with the statements the writer repeats every frame.
class ProfileDb {
 public:
  explicit ProfileDb(DbPtr db) : db_(std::move(db)) {}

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
      if (rc != SQLITE_OK) return errorOf(db_.get(), rc);
    }
    return std::nullopt;
  }

  // Applies the batches in order as one transaction. Returns why it failed;
  // a failed transaction is rolled back whole.
  std::optional<DbError> write(const std::vector<Batch>& batches) {
    if (int rc = run(begin_.get()); rc != SQLITE_DONE) return errorOf(db_.get(), rc);
    int rc = SQLITE_DONE;
    for (const Batch& batch : batches) {
      if (batch.clearFirst) rc = run(clear_.get());
      for (size_t i = 0; rc == SQLITE_DONE && i < batch.deletes.size(); ++i) {
        bindText(remove_.get(), 1, batch.deletes[i]);
        rc = run(remove_.get());
      }
      for (size_t i = 0; rc == SQLITE_DONE && i < batch.upserts.size(); ++i) {
        bindUpsert(batch.upserts[i].first, batch.upserts[i].second);
        rc = run(upsert_.get());
      }
      if (rc != SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) rc = run(commit_.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    DbError error = errorOf(db_.get(), rc);
    if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
    return error;
  }

 private:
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

// Later batches win; the result stands for all of them as one batch.
Batch mergeBatches(std::vector<Batch>& batches) {
  std::unordered_map<std::string, std::optional<StoredValue>> changes;
  Batch merged;
  for (Batch& batch : batches) {
    if (batch.clearFirst) {
      changes.clear();
      merged.clearFirst = true;
    }
    for (std::string& key : batch.deletes) changes.insert_or_assign(std::move(key), std::nullopt);
    for (auto& [key, value] : batch.upserts) changes.insert_or_assign(std::move(key), std::move(value));
    merged.sequence = batch.sequence;
  }
  for (auto& [key, value] : changes) {
    if (value) {
      merged.upserts.emplace_back(key, std::move(*value));
    } else if (!merged.clearFirst) {
      merged.deletes.push_back(key);
    }
  }
  return merged;
}

class SqliteStore final : public ProfileStore {
 public:
  SqliteStore(std::unique_ptr<ProfileDb> db, std::vector<Row> rows, std::string path, Log* log)
      : path_(std::move(path)), log_(log) {
    for (auto& [key, value] : rows) loadValue(std::move(key), std::move(value));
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
  void submit(Batch batch) override {
    {
      std::lock_guard lock(mutex_);
      submitted_ = batch.sequence;
      queue_.push_back(std::move(batch));
    }
    wake_.notify_one();
  }

  void waitDurable() override {
    std::unique_lock lock(mutex_);
    handled_.wait(lock, [this] { return written_ >= submitted_; });
  }

 private:
  // The writer thread: owns the connection, so every transaction and every
  // checkpoint happens here and never on the game's thread.
  void runWriter(std::unique_ptr<ProfileDb> db) {
    std::vector<Batch> work;
    std::optional<Batch> retry;  // changes a failed save still owes the disk
    bool failing = false;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;
        work.swap(queue_);
      }
      const uint64_t last = work.back().sequence;
      if (retry) {
        work.insert(work.begin(), std::move(*retry));
        retry.reset();
      }
      std::optional<DbError> error = writeSafely(*db, work);
      if (!error) {
        durable_.store(last, std::memory_order_release);
        if (failing) report(log_, LogLevel::Info, "saving to " + path_ + " works again");
        failing = false;
      } else {
        // Report once per failing stretch, not every frame, and keep the
        // changes: the cache still has them and the next save retries them.
        if (!failing) {
          report(log_, LogLevel::Error,
                 "saving to " + path_ + " failed (" + error->message + "); the changes stay in memory and are retried with the next save");
        }
        failing = true;
        retry = mergeBatches(work);
      }
      work.clear();
      {
        std::lock_guard lock(mutex_);
        written_ = last;
      }
      handled_.notify_all();
    }
    if (retry) {
      std::vector<Batch> last;
      last.push_back(std::move(*retry));
      if (std::optional<DbError> error = writeSafely(*db, last)) {
        report(log_, LogLevel::Error, "the last changes could not be saved to " + path_ + " (" + error->message + ")");
      }
    }
  }

  static std::optional<DbError> writeSafely(ProfileDb& db, const std::vector<Batch>& work) {
    try {
      return db.write(work);
    } catch (const std::exception& e) {
      return DbError{SQLITE_NOMEM, e.what()};
    }
  }

  std::string path_;
  Log* log_;
  std::mutex mutex_;
  std::condition_variable wake_;     // the writer: work arrived or stop
  std::condition_variable handled_;  // flush(): the writer finished a transaction
  std::vector<Batch> queue_;
  uint64_t submitted_ = 0;  // last sequence handed to the writer
  uint64_t written_ = 0;    // last sequence the writer has dealt with (saved or failed)
  bool stopping_ = false;
  std::atomic<uint64_t> durable_{0};
  std::thread writer_;  // last: starts once everything above exists
};

// ---- Opening ----

enum class OpenStatus {
  Ok,
  ReadOnly,     // readable, loaded, but cannot be written
  Damaged,      // the file is there and cannot be used as a profile
  Unavailable,  // nothing wrong with the file (missing, locked by another run): leave it be
};

struct Opened {
  OpenStatus status = OpenStatus::Ok;
  std::string reason;
  std::unique_ptr<ProfileDb> db;
  std::vector<Row> rows;
};

// Only a file with something in it can be damaged; an empty one is a new profile.
bool hasContent(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return !ec ? size > 0 : std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

Opened classify(bool hadContent, const DbError& error) {
  Opened result;
  result.reason = error.message;
  switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      result.status = OpenStatus::Unavailable;
      break;
    default:
      result.status = hadContent ? OpenStatus::Damaged : OpenStatus::Unavailable;
  }
  return result;
}

std::optional<DbError> exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return errorOf(db, rc);
  return std::nullopt;
}

// Runs a pragma that answers with one text row and returns that text.
std::optional<DbError> pragmaText(sqlite3* db, const char* sql, std::string& answer) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return errorOf(db, rc);
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    answer = text ? reinterpret_cast<const char*>(text) : "";
    return std::nullopt;
  }
  if (rc == SQLITE_DONE) return std::nullopt;
  return errorOf(db, rc);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// One stored row as a value, or why it cannot be one.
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

// Reads every row. Rows that make no sense are skipped (and reported) rather
// than failing the whole profile.
std::optional<DbError> loadRows(sqlite3* db, const std::string& path, Log* log, std::vector<Row>& rows) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM profile", -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return DbError{SQLITE_CORRUPT, std::string("not a profile database: ") + sqlite3_errmsg(db)};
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

bool hasProfileTable(sqlite3* db) {
  std::string name;
  return !pragmaText(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'profile'", name) && name == "profile";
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

Opened openDatabase(const std::string& path, Log* log) {
  const bool hadContent = hasContent(path);
  auto failed = [hadContent](const DbError& error) { return classify(hadContent, error); };
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return failed(errorOf(db.get(), rc));
  sqlite3_extended_result_codes(db.get(), 1);
  // Closing must not fold a log into a file that turns out to be damaged.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), 1000);

  if (auto error = checkIntegrity(db.get())) return failed(*error);

  // Read everything before the first write, so a file that turns out not to
  // be a profile is still moved aside untouched.
  Opened result;
  const bool existing = hasProfileTable(db.get());
  if (existing) {
    if (auto error = loadRows(db.get(), path, log, result.rows)) return failed(*error);
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    result.status = OpenStatus::ReadOnly;
    return result;
  }

  std::string mode;
  if (auto error = pragmaText(db.get(), "PRAGMA journal_mode = WAL", mode)) return failed(*error);
  if (mode != "wal") return failed(DbError{SQLITE_CANTOPEN, "cannot use a write-ahead log (journal mode " + mode + ")"});
  // NORMAL: a commit is safe against the game crashing; only a power cut can
  // lose the newest transactions, never the file.
  if (auto error = exec(db.get(),
                        "PRAGMA synchronous = NORMAL;"
                        "PRAGMA journal_size_limit = 4194304;"
                        "CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;")) {
    return failed(*error);
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  result.db = std::make_unique<ProfileDb>(std::move(db));
  if (auto error = result.db->prepareWrites()) return failed(*error);
  return result;
}

std::unique_ptr<ProfileStore> unsaved(std::vector<Row> rows = {}) { return std::make_unique<MemoryStore>(std::move(rows)); }

std::unique_ptr<ProfileStore> open(const std::string& path, Log* log) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    report(log, LogLevel::Error, "cannot create " + parent.string() + " (" + ec.message() + "); nothing will be saved this session");
    return unsaved();
  }

  Opened opened = openDatabase(path, log);
  switch (opened.status) {
    case OpenStatus::Ok:
      return std::make_unique<SqliteStore>(std::move(opened.db), std::move(opened.rows), path, log);
    case OpenStatus::ReadOnly:
      report(log, LogLevel::Error, path + " is read-only; the profile is loaded but nothing will be saved this session");
      return unsaved(std::move(opened.rows));
    case OpenStatus::Unavailable:
      report(log, LogLevel::Error, "cannot open " + path + " (" + opened.reason + "); nothing will be saved this session");
      return unsaved();
    case OpenStatus::Damaged:
      break;
  }

  // The connection is closed by now, so the file can be moved as it is.
  store_detail::MoveAsideResult moved = store_detail::moveAside(path, std::chrono::system_clock::now());
  if (!moved.moved) {
    report(log, LogLevel::Error,
           "cannot read " + path + " (" + opened.reason + ") and cannot move it aside (" + moved.error +
               "); it is left untouched, the game runs on an empty profile and nothing will be saved this session");
    return unsaved();
  }
  report(log, LogLevel::Error,
         "cannot read " + path + " (" + opened.reason + "); kept the damaged file as " + moved.newPath + " and started an empty profile");

  Opened fresh = openDatabase(path, log);
  if (fresh.status != OpenStatus::Ok) {
    report(log, LogLevel::Error, "cannot create a new profile at " + path + " (" + fresh.reason + "); nothing will be saved this session");
    return unsaved();
  }
  return std::make_unique<SqliteStore>(std::move(fresh.db), std::move(fresh.rows), path, log);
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
