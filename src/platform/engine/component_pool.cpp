// Pools behind Component::operator new: one free list per size class, fed
// from large blocks. Freed memory goes back to its pool, not to the system,
// so a scene that is loaded again reuses it.

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/engine/component.h"

namespace platform {

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every component gets memory of its own, so a
// use after destroy is still caught.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16;         // every size class is a multiple of this
constexpr std::size_t kLargest = 2048;     // bigger components go to the system allocator
// A class's first block is small and each next one twice the last, up to
// the largest: most types have a handful of components, a few have thousands.
constexpr std::size_t kFirstBlockBytes = 1 << 12;
constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeSlot {
  FreeSlot* next;
};

struct Pools {
  std::mutex mutex;
  FreeSlot* free[kClasses] = {};
  char* cursor[kClasses] = {};  // the unused rest of each class's newest block
  char* end[kClasses] = {};
  std::size_t nextBlock[kClasses] = {};
  std::vector<void*> blocks;
};

Pools& pools() {
  static Pools* p = new Pools;  // never destroyed: components may outlive static teardown
  return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
}  // namespace

void* Component::operator new(std::size_t size) {
  if (size == 0) size = 1;
  if (!kPooled || size > kLargest) return ::operator new(size);
  const std::size_t k = classOf(size);
  const std::size_t slot = (k + 1) * kGrain;
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  if (FreeSlot* s = p.free[k]) {
    p.free[k] = s->next;
    return s;
  }
  if (p.cursor[k] == p.end[k]) {
    std::size_t& grow = p.nextBlock[k];
    if (grow == 0) grow = kFirstBlockBytes;
    const std::size_t bytes = std::max(grow, slot * 16);
    grow = std::min(grow * 2, kBlockBytes);
    char* block = static_cast<char*>(::operator new(bytes));
    p.blocks.push_back(block);
    p.cursor[k] = block;
    p.end[k] = block + bytes / slot * slot;
  }
  void* out = p.cursor[k];
  p.cursor[k] += slot;
  return out;
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size == 0) size = 1;
  if (!kPooled || size > kLargest) {
    ::operator delete(ptr);
    return;
  }
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  auto* s = static_cast<FreeSlot*>(ptr);
  const std::size_t k = classOf(size);
  s->next = p.free[k];
  p.free[k] = s;
}

}  // namespace platform
