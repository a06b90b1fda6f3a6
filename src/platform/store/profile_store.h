#pragma once
// The profile store: string-keyed integers, floats and strings that survive
// restarts. Every read is answered from memory; writes mark keys dirty and
// the end of each frame hands them to the backing storage in one batch.
//
// Typed: a get of a key stored with another type returns the caller's
// default, exactly as a missing key does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace platform {

class Log;

using StoredValue = std::variant<int, float, std::string>;

// Transparent hashing so reads with a string_view or a literal do not allocate.
struct StoreKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// A key read often (on every car switch, every frame): it remembers where
// its value sits in the store it was last read from, so reading through it
// again costs no hashing of the text until a key is added to or removed from
// that store. Stored under its text as any other key.
class StoreKey {
 public:
  explicit StoreKey(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  friend class ProfileStore;
  std::string name_;
  mutable uint64_t layout_ = 0;                 // the store's layout when looked up; 0: never
  mutable const StoredValue* value_ = nullptr;  // null: not stored then
};

// The handle in `slot`, made again only when `name` is not its text: for a
// caller that composes its key (from a car's identity) on every read.
inline const StoreKey& keepKey(std::optional<StoreKey>& slot, std::string name) {
  if (!slot || slot->name() != name) slot.emplace(std::move(name));
  return *slot;
}

class ProfileStore {
 public:
  ProfileStore();
  virtual ~ProfileStore() = default;
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  int GetInt(const StoreKey& key, int defaultValue = 0) const;
  float GetFloat(const StoreKey& key, float defaultValue = 0.0f) const;
  std::string GetString(const StoreKey& key, std::string_view defaultValue = {}) const;
  bool HasKey(const StoreKey& key) const;
  // The value as stored, whatever its type; null when there is none.
  const StoredValue* valueOf(const StoreKey& key) const { return find(key); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // End of frame: hand this frame's changes to the backing storage. Never
  // waits for the disk.
  void commitFrame();
  // Clean quit: commit and wait until everything is on permanent storage.
  void flush();

  // Frames handed over by commitFrame so far, and how many of them are known
  // to be on permanent storage (a crash after this point keeps them). A store
  // that keeps nothing on disk reports 0: none of its frames survive.
  uint64_t submittedSequence() const { return sequence_; }
  virtual uint64_t durableSequence() const { return 0; }

  // Number of keys with changes not yet handed over by commitFrame.
  size_t pendingChanges() const { return dirty_.size() + (cleared_ ? 1 : 0); }
  const std::unordered_map<std::string, StoredValue, StoreKeyHash, std::equal_to<>>& values() const { return values_; }

  // One frame's worth of changes, in the order they must be applied.
  struct Batch {
    bool clearFirst = false;                       // delete-all happened this frame
    std::vector<std::pair<std::string, StoredValue>> upserts;
    std::vector<std::string> deletes;
    uint64_t sequence = 0;                         // frames handed over so far, this one included
  };

 protected:
  // Called on the main thread with the frame's changes; must not block on I/O.
  virtual void submit(Batch batch) = 0;
  // Wait until every submitted batch is on permanent storage.
  virtual void waitDurable() {}
  // Fill the cache when the store opens (not marked dirty).
  void loadValue(std::string key, StoredValue value);

 private:
  void set(std::string_view key, StoredValue value);
  const StoredValue* find(std::string_view key) const;
  const StoredValue* find(const StoreKey& key) const;
  // A key came or went: what keys and the last-found entry remember is stale.
  void relayout();

  // The entry found last: a read usually asks whether a key is there and
  // then for its value, so the second question costs no hashing. Entries of
  // the map stay put until erased.
  mutable std::string_view lastKey_;
  mutable const StoredValue* lastFound_ = nullptr;
  // Changes whenever a key is added or removed; never the same in two stores.
  uint64_t layout_;

  std::unordered_map<std::string, StoredValue, StoreKeyHash, std::equal_to<>> values_;
  std::unordered_set<std::string, StoreKeyHash, std::equal_to<>> dirty_;
  bool cleared_ = false;
  uint64_t sequence_ = 0;
};

// A store that keeps nothing beyond the process: for tests and as the
// fallback when the profile file cannot be written. Nothing it is given is
// durable.
class MemoryStore final : public ProfileStore {
 public:
  MemoryStore() = default;
  // Starts with these values (not dirty): a profile that can be read but not saved.
  explicit MemoryStore(std::vector<std::pair<std::string, StoredValue>> initial) {
    for (auto& [key, value] : initial) loadValue(std::move(key), std::move(value));
  }

  uint64_t submittedBatches() const { return submitted_; }

 protected:
  void submit(Batch) override { ++submitted_; }

 private:
  uint64_t submitted_ = 0;
};

// SQLite-backed store (WAL). A writer thread owns the connection and saves
// the frames in groups; the main thread only hands batches over, and a group
// is reported durable once it is synced to the disk. Only a damaged file (or
// one whose profile table cannot be saved to) is moved aside, exactly as
// found, and the game starts with an empty profile (or with the values that
// could still be read). A file that is fine but cannot be written now
// (read-only, full disk, no permission) is loaded and left as it is, and
// nothing is saved that session; one that cannot be read is left as it is
// and the game runs on an empty profile. Every such case is one error line
// in `log`. `log` may be null; otherwise it must outlive the store, since the
// writer thread reports to it.
std::unique_ptr<ProfileStore> openSqliteStore(const std::string& path, Log* log);

// The user's data directory file used when no path is given:
// $XDG_DATA_HOME/kx-racing/profile.sqlite, else ~/.local/share/kx-racing/profile.sqlite.
std::string defaultStorePath();

}  // namespace platform
