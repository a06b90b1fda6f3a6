#include "platform/store/profile_store.h"

#include <cstdlib>
#include <utility>

namespace platform {

void ProfileStore::SetInt(std::string_view key, int value) { set(key, value); }
void ProfileStore::SetFloat(std::string_view key, float value) { set(key, value); }
void ProfileStore::SetString(std::string_view key, std::string_view value) {
  set(key, StoredValue(std::in_place_type<std::string>, value));
}

int ProfileStore::GetInt(std::string_view key, int defaultValue) const {
  const StoredValue* v = find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float ProfileStore::GetFloat(std::string_view key, float defaultValue) const {
  const StoredValue* v = find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string ProfileStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const StoredValue* v = find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool ProfileStore::HasKey(std::string_view key) const { return find(key) != nullptr; }

void ProfileStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;  // nothing stored, nothing to tell the disk
  forgetLastFound();
  values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void ProfileStore::DeleteAll() {
  forgetLastFound();
  values_.clear();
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
    auto it = values_.find(key);
    if (it != values_.end()) {
      batch.upserts.emplace_back(std::move(key), it->second);
    } else if (!cleared_) {
      batch.deletes.push_back(std::move(key));
    }
  }
  cleared_ = false;
  batch.sequence = ++sequence_;
  submit(std::move(batch));
}

void ProfileStore::flush() {
  commitFrame();
  waitDurable();
}

void ProfileStore::loadValue(std::string key, StoredValue value) { values_.insert_or_assign(std::move(key), std::move(value)); }

void ProfileStore::set(std::string_view key, StoredValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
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

std::string defaultStorePath() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kx-racing/profile.sqlite";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/kx-racing/profile.sqlite";
  // No home at all (a bare service account): keep the profile beside the game.
  return "kx-racing/profile.sqlite";
}

}  // namespace platform
