/*
 * Builds the not-enough-coins sentence and passes it to the scene's info displayer, or to the log
 * when there is none.
 */
#include "customisation/shop_message.h"

#include "platform/engine/world.h"
#include "platform/racing/info_displayer.h"

namespace game {

// The number is the shortfall, not the price: with 50 and "horn" the text ends in "50 more coins
// to purchase this horn".
std::string notEnoughCoinsText(int missing, const std::string& what) {
  return "You have to earn " + std::to_string(missing) + " more coins to purchase this " + what;
}

void showNotEnoughCoins(platform::World& world, int missing, const std::string& what) {
  const std::string text = notEnoughCoinsText(missing, what);
  if (auto* info = platform::InfoDisplayer::find(world))
    info->ShowInfo(kNotEnoughCoinsTitle, text, platform::InfoKind::NotEnoughMoney);
  else
    world.log().info(text);
}

}  // namespace game
