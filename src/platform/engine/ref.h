#pragma once
// Weak references to game objects and components.
//
// Every object and component takes a slot in one handle table for its
// lifetime; a reference holds the slot's index and the generation it saw.
// Freeing the slot bumps the generation, so every reference to the old
// target reads as null from then on, and a new object that reuses the slot
// (or the address) is never mistaken for the old one. Destroying something
// therefore never has to find the references to it.
//
//   Ref<Text> label = &text;   // reads like a pointer: label->setText(..), if (label)
//
// Keep a Ref, not a raw pointer, for anything that outlives the current call.
// Slots are taken and freed under a lock (objects may be made on several
// threads, one world each); reading a reference takes no lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace platform {

class GameObject;
class Component;

struct Handle {
  uint32_t index = 0;  // 0: none
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

namespace handles {
constexpr uint32_t kChunkBits = 12;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1u << 16;

struct Slot {
  std::atomic<void*> target{nullptr};
  std::atomic<uint32_t> generation{1};
};

// Chunks are allocated once and never move, so a reader needs no lock.
extern std::atomic<Slot*> gChunks[kMaxChunks];

Handle acquire(void* target);
void release(Handle h);
// Slots in use, for tests and benchmarks.
size_t live();

inline void* resolve(Handle h) {
  if (h.index == 0) return nullptr;
  Slot* chunk = gChunks[h.index >> kChunkBits].load(std::memory_order_acquire);
  if (!chunk) return nullptr;
  Slot& s = chunk[h.index & (kChunkSize - 1)];
  if (s.generation.load(std::memory_order_acquire) != h.generation) return nullptr;
  return s.target.load(std::memory_order_relaxed);
}
}  // namespace handles

// Owns one slot: taken on construction, freed on destruction. Copying an
// object takes a new slot; the copy is another object.
class HandleSlot {
 public:
  explicit HandleSlot(void* target) : handle_(handles::acquire(target)) {}
  HandleSlot(const HandleSlot&) = delete;
  HandleSlot& operator=(const HandleSlot&) = delete;
  ~HandleSlot() { handles::release(handle_); }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(handleOf(target)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref& operator=(T* target) {
    handle_ = handleOf(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    handle_ = {};
    return *this;
  }

  T* get() const {
    void* p = handles::resolve(handle_);
    if (!p) return nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>)
      return static_cast<T*>(p);
    else
      return static_cast<T*>(static_cast<Component*>(p));
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  Handle handle() const { return handle_; }
  // Set once, whatever happened to the target since.
  bool wasSet() const { return handle_.index != 0; }

 private:
  static Handle handleOf(T* target) {
    return target ? target->handle() : Handle{};
  }
  Handle handle_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace platform
