/*
 * Hands out numbered slots from a chunked table and takes them back. Acquire, release and live
 * share one mutex-guarded table, while resolving a handle reads only the chunk array. A freed
 * index is reused, latest first, before a fresh one is taken.
 */
#include "platform/engine/ref.h"

#include <mutex>
#include <new>
#include <vector>

namespace platform::handles {

std::atomic<Slot*> gChunks[kMaxChunks];

namespace {
struct Table {
  std::mutex mutex;
  std::vector<uint32_t> free;
  uint32_t next = 1;  // index 0 means none
  size_t live = 0;
};
Table& table() {
  static Table* t = new Table;  // never destroyed: objects may outlive static teardown
  return *t;
}
}  // namespace

Handle acquire(void* target) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = t.next++;
    // Index 5000 lies in chunk 1 (5000 >> 12) at place 904 (5000 & 4095).
    uint32_t c = index >> kChunkBits;
    if (c >= kMaxChunks) throw std::bad_alloc();
    // The release store pairs with the acquire load in resolve, so a reader that sees the chunk
    // also sees its slots constructed.
    if (!gChunks[c].load(std::memory_order_relaxed)) gChunks[c].store(new Slot[kChunkSize], std::memory_order_release);
  }
  ++t.live;
  Slot& s = gChunks[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
  s.target.store(target, std::memory_order_relaxed);
  return Handle{index, s.generation.load(std::memory_order_relaxed)};
}

void release(Handle h) {
  if (h.index == 0) return;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Slot& s = gChunks[h.index >> kChunkBits].load(std::memory_order_relaxed)[h.index & (kChunkSize - 1)];
  uint32_t next = h.generation + 1;
  // On wraparound 0 is skipped, being the default handle's generation.
  if (next == 0) next = 1;
  s.generation.store(next, std::memory_order_release);
  s.target.store(nullptr, std::memory_order_relaxed);
  t.free.push_back(h.index);
  --t.live;
}

size_t live() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.live;
}

}  // namespace platform::handles
