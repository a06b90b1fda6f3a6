#pragma once
// The shops' not-enough-coins message, shown on the scene's info displayer.

#include <string>

namespace platform {
class World;
}

namespace game {

inline constexpr const char* kNotEnoughCoinsTitle = "Not Enough Coins";

// "You have to earn <missing> more coins to purchase this <what>"
std::string notEnoughCoinsText(int missing, const std::string& what);
// Shows it as a not-enough-money message; without a displayer it is logged.
void showNotEnoughCoins(platform::World& world, int missing, const std::string& what);

}  // namespace game
