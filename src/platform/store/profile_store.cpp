#include "platform/store/profile_store.h"

#include <cstdlib>
#include <utility>

namespace platform {

namespace {
// Layouts are numbered across every store, so a key read from one store is
// never taken as resolved in another.
uint64_t nextLayout() {
  static uint64_t last = 0;
  return ++last;
}

template <class T, class D>
auto typed(const StoredValue* v, D&& fallback) {
  const T* t = v ? std::get_if<T>(v) : nullptr;
  return t ? *t : T(std::forward<D>(fallback));
}
}  // namespace

ProfileStore::ProfileStore() : layout_(nextLayout()) {}

void ProfileStore::SetInt(std::string_view key, int value) { set(key, value); }
void ProfileStore::SetFloat(std::string_view key, float value) { set(key, value); }
void ProfileStore::SetString(std::string_view key, std::string_view value) {
  set(key, StoredValue(std::in_place_type<std::string>, value));
}

int ProfileStore::GetInt(std::string_view key, int defaultValue) const { return typed<int>(find(key), defaultValue); }
float ProfileStore::GetFloat(std::string_view key, float defaultValue) const { return typed<float>(find(key), defaultValue); }
std::string ProfileStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return typed<std::string>(find(key), defaultValue);
}
bool ProfileStore::HasKey(std::string_view key) const { return find(key) != nullptr; }

int ProfileStore::GetInt(const StoreKey& key, int defaultValue) const { return typed<int>(find(key), defaultValue); }
float ProfileStore::GetFloat(const StoreKey& key, float defaultValue) const { return typed<float>(find(key), defaultValue); }
std::string ProfileStore::GetString(const StoreKey& key, std::string_view defaultValue) const {
  return typed<std::string>(find(key), defaultValue);
}
bool ProfileStore::HasKey(const StoreKey& key) const { return find(key) != nullptr; }

void ProfileStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;  // nothing stored, nothing to tell the disk
  values_.erase(it);
  relayout();
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void ProfileStore::DeleteAll() {
  values_.clear();
  relayout();
  dirty_.clear();
  cleared_ = true;
}

void ProfileStore::commitFrame() {
  if (dirty_.empty() && !cleared_) return;
  Batch batch;
  batch.clearFirst = cleared_;
  batch.upserts.reserve(dirty_.size());
  while (!dirty_.empty()) {
    // Move the key out of the dirty set instead of copying it.
    std::string key = std::move(dirty_.extract(dirty_.begin()).value());
    // The map's current state decides, so a key set to 1, 2 and then 3 in one frame gives a single
    // upsert of 3.
    auto it = values_.find(key);
    if (it != values_.end()) {
      batch.upserts.emplace_back(std::move(key), it->second);
    } else if (!cleared_) {
      // With a delete-all in the batch, the clear already removes the key.
      batch.deletes.push_back(std::move(key));
    }
  }
  cleared_ = false;
  // Frames without changes returned above, so they take no number.
  batch.sequence = ++sequence_;
  submit(std::move(batch));
}

void ProfileStore::flush() {
  commitFrame();
  waitDurable();
}

void ProfileStore::loadValue(std::string key, StoredValue value) {
  if (values_.insert_or_assign(std::move(key), std::move(value)).second) relayout();
}

void ProfileStore::set(std::string_view key, StoredValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
    relayout();
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

const StoredValue* ProfileStore::find(std::string_view key) const {
  if (lastFound_ && lastKey_ == key) return lastFound_;
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  lastKey_ = it->first;
  lastFound_ = &it->second;
  return lastFound_;
}

// Entries of the map stay put until erased, so the place a key found stays
// good while no key comes or goes.
const StoredValue* ProfileStore::find(const StoreKey& key) const {
  if (key.layout_ != layout_) {
    auto it = values_.find(key.name_);
    key.value_ = it == values_.end() ? nullptr : &it->second;
    key.layout_ = layout_;
  }
  return key.value_;
}

void ProfileStore::relayout() {
  layout_ = nextLayout();
  lastFound_ = nullptr;
}

std::string defaultStorePath() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kx-racing/profile.sqlite";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/kx-racing/profile.sqlite";
  // No home at all (a bare service account): keep the profile beside the game.
  return "kx-racing/profile.sqlite";
}

}  // namespace platform
