#pragma once
// The parts of a car a manager looks up once and keeps: the car's tree does not
// change while it lives, and a garage shows its cars again and again. A
// copy of the manager (a car made from another) starts with nothing found,
// so it never points into the car it was copied from.

#include <vector>

#include "platform/engine/ref.h"

namespace platform {

template <class T>
class FoundParts {
 public:
  FoundParts() = default;
  FoundParts(const FoundParts&) {}
  FoundParts& operator=(const FoundParts&) {
    clear();
    return *this;
  }

  bool found() const { return found_; }
  const std::vector<Ref<T>>& get() const { return parts_; }
  template <class P>
  void set(const std::vector<P*>& parts) {
    parts_.assign(parts.begin(), parts.end());
    found_ = true;
  }
  void clear() {
    parts_.clear();
    found_ = false;
  }

 private:
  std::vector<Ref<T>> parts_;
  bool found_ = false;
};

}  // namespace platform
