#pragma once
// The test world (services installed) with a shortcut to its services.

#include "support/test_world.h"

namespace testing_support {

struct ServiceWorld : TestWorld {
  template <class T>
  T& service() {
    return world.service<T>();
  }
};

}  // namespace testing_support
