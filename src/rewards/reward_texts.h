#pragma once
// The texts and small rules the case panel, the free ladder and the rental
// panel share: limit labels, the cash amount, the rental price, and stored
// counters brought back into range.

#include <string>
#include <string_view>

namespace platform {
class Log;
class ProfileStore;
}  // namespace platform

namespace game {

// "3 / 5": openings left, then the case's limit.
std::string limitLabel(int left, int limit);
// "+ 15,000" for 15000; thousands only, the rest dropped (2500 reads "+ 2,000").
std::string cashAmountText(int amount);
// Keys to rent the car at a catalogue index: the index divided by 15, rounded up.
int rentPrice(int carIndex);

// Reads an integer counter that must lie in [lo, hi] (absent: `fallback`). A
// stored value outside is put back at the nearest end, stored so, and logged
// once with `who`; an out-of-range value never counts for more than the range.
int readStoredCount(platform::ProfileStore& store, platform::Log& log, std::string_view key, int fallback, int lo, int hi,
                    std::string_view who);

}  // namespace game
