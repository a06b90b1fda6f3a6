#pragma once
// ENet's library set-up, once per process.

namespace platform::detail {
// Returns false when ENet could not start.
bool startEnet();
}  // namespace platform::detail
