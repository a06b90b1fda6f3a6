// Profile store costs the game cares about: a read during a frame, the end of
// frame hand-over on the game's thread, and how long until a frame is on disk
// compared with writing the same rows to SQLite directly.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrameKeys = 100;

std::string tempPath(const char* name) {
  return "/tmp/kx-store-bench-" + std::to_string(getpid()) + "-" + name + ".sqlite";
}

void removeDatabase(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

std::vector<std::string> keyNames(const char* prefix, int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

// A frame's worth of changes: mostly counters, some floats and strings, as a
// race result would write them.
void setFrame(platform::ProfileStore& store, const std::vector<std::string>& keys, int frame) {
  for (int i = 0; i < kFrameKeys; ++i) {
    if (i % 10 == 8) {
      store.SetFloat(keys[i], static_cast<float>(frame) * 0.25f + static_cast<float>(i));
    } else if (i % 10 == 9) {
      store.SetString(keys[i], "car-" + std::to_string(frame + i));
    } else {
      store.SetInt(keys[i], frame + i);
    }
  }
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  size_t index = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
  return samples[index];
}

// ---- Reads ----

void BM_StoreGetInt(benchmark::State& state) {
  const std::string path = tempPath("read");
  removeDatabase(path);
  {
    platform::Log log;
    auto store = platform::openSqliteStore(path, &log);
    std::vector<std::string> keys = keyNames("stat.", 1000);
    for (int i = 0; i < 1000; ++i) store->SetInt(keys[i], i);
    store->flush();
    const std::string key = keys[517];
    for (auto _ : state) {
      benchmark::DoNotOptimize(store->GetInt(key, -1));
    }
  }
  removeDatabase(path);
}
BENCHMARK(BM_StoreGetInt);

void BM_UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  std::vector<std::string> keys = keyNames("stat.", 1000);
  for (int i = 0; i < 1000; ++i) map.emplace(keys[i], i);
  const std::string key = keys[517];
  for (auto _ : state) {
    auto it = map.find(key);
    benchmark::DoNotOptimize(it != map.end() ? it->second : -1);
  }
}
BENCHMARK(BM_UnorderedMapFind);

// ---- End of frame, the game thread's share ----

// Counts restarts of the write-ahead log, one per completed checkpoint: the
// log header's first salt changes each time the writer starts it over.
class CheckpointCounter {
 public:
  explicit CheckpointCounter(std::string walPath) : walPath_(std::move(walPath)) {}
  ~CheckpointCounter() {
    if (fd_ >= 0) close(fd_);
  }
  void poll() {
    if (fd_ < 0) fd_ = open(walPath_.c_str(), O_RDONLY);
    unsigned char salt[4];
    if (fd_ < 0 || pread(fd_, salt, sizeof salt, 16) != sizeof salt) return;
    const uint32_t value = uint32_t(salt[0]) << 24 | uint32_t(salt[1]) << 16 | uint32_t(salt[2]) << 8 | salt[3];
    if (seen_ && value != salt_) ++restarts_;
    salt_ = value;
    seen_ = true;
  }
  int restarts() const { return restarts_; }

 private:
  std::string walPath_;
  int fd_ = -1;
  uint32_t salt_ = 0;
  bool seen_ = false;
  int restarts_ = 0;
};

// The game thread's share of the end of frame: commitFrame alone (p50_us,
// p99_us, p999_us, max_us) and the frame's writes plus the commit
// (frame_p99_us). The argument is the frame budget in microseconds: frames
// spin until it is used up, so the writer thread only gets the core by taking
// it from the game (as on a one-core handheld under `taskset -c 0`); 0 runs
// frames back to back. checkpoints counts the write-ahead log checkpoints
// during the run (with saves grouped, a run this long may have none).
// durable_lag_p99_ms / durable_lag_max_ms: at each frame, how
// long the oldest committed frame not yet reported durable has waited, which
// is what a crash at that moment would lose (the disk's sync time included).
void BM_CommitFrameMainThread(benchmark::State& state) {
  const auto frameBudget = std::chrono::microseconds(state.range(0));
  const std::string path = tempPath("frame");
  removeDatabase(path);
  {
    platform::Log log;
    auto store = platform::openSqliteStore(path, &log);
    const std::vector<std::string> keys = keyNames("race.", kFrameKeys);
    CheckpointCounter checkpoints(path + "-wal");
    std::vector<double> commitMicros, frameMicros;
    std::vector<Clock::time_point> committedAt;  // by sequence - 1
    commitMicros.reserve(static_cast<size_t>(state.max_iterations));
    frameMicros.reserve(static_cast<size_t>(state.max_iterations));
    committedAt.reserve(static_cast<size_t>(state.max_iterations));
    std::vector<double> lagMillis;
    lagMillis.reserve(static_cast<size_t>(state.max_iterations));
    int frame = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      setFrame(*store, keys, ++frame);
      const auto beforeCommit = Clock::now();
      store->commitFrame();
      const auto end = Clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
      commitMicros.push_back(std::chrono::duration<double, std::micro>(end - beforeCommit).count());
      frameMicros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      committedAt.push_back(end);
      const uint64_t durable = store->durableSequence();
      lagMillis.push_back(durable < committedAt.size() ? std::chrono::duration<double, std::milli>(end - committedAt[durable]).count() : 0.0);
      checkpoints.poll();
      while (Clock::now() - start < frameBudget) {
      }
    }
    store->flush();
    state.counters["p50_us"] = percentile(commitMicros, 0.50);
    state.counters["p99_us"] = percentile(commitMicros, 0.99);
    state.counters["p999_us"] = percentile(commitMicros, 0.999);
    state.counters["max_us"] = percentile(commitMicros, 1.0);
    state.counters["frame_p99_us"] = percentile(frameMicros, 0.99);
    state.counters["durable_lag_p99_ms"] = percentile(lagMillis, 0.99);
    state.counters["durable_lag_max_ms"] = percentile(lagMillis, 1.0);
    state.counters["checkpoints"] = checkpoints.restarts();
    state.counters["errors"] = static_cast<double>(log.lines().size());
  }
  removeDatabase(path);
}
BENCHMARK(BM_CommitFrameMainThread)->Arg(300)->Arg(0)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// ---- Until the frame is on disk ----

void BM_CommitFrameUntilDurable(benchmark::State& state) {
  const std::string path = tempPath("durable");
  removeDatabase(path);
  {
    platform::Log log;
    auto store = platform::openSqliteStore(path, &log);
    const std::vector<std::string> keys = keyNames("race.", kFrameKeys);
    int frame = 0;
    for (auto _ : state) {
      setFrame(*store, keys, ++frame);
      store->flush();  // commitFrame + wait until durable
    }
  }
  removeDatabase(path);
}
BENCHMARK(BM_CommitFrameUntilDurable)->Unit(benchmark::kMicrosecond);

// The same 100 rows written straight to SQLite: same table, same journal
// settings, prepared statements, one transaction. The argument is the
// synchronous level: 1 = NORMAL (no sync per commit), 2 = FULL (the store's:
// each commit is synced to the disk).
void BM_RawSqliteTransaction(benchmark::State& state) {
  const std::string path = tempPath("raw");
  removeDatabase(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = " + std::to_string(state.range(0)) +
                            "; PRAGMA journal_size_limit = 4194304;"
                            "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;";
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO profile (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  const std::vector<std::string> keys = keyNames("race.", kFrameKeys);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    sqlite3_step(begin);
    sqlite3_reset(begin);
    for (int i = 0; i < kFrameKeys; ++i) {
      sqlite3_bind_text(upsert, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
      std::string text;
      if (i % 10 == 8) {
        sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(upsert, 3, static_cast<float>(frame) * 0.25f + static_cast<float>(i));
      } else if (i % 10 == 9) {
        text = "car-" + std::to_string(frame + i);
        sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, frame + i);
      }
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_step(commit);
    sqlite3_reset(commit);
  }
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  removeDatabase(path);
}
BENCHMARK(BM_RawSqliteTransaction)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
