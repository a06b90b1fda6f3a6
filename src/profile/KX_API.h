#pragma once
// The profile API: coins, car ownership and the race-mode scores, read and
// written in the running world's profile store. Static, with no state of
// its own apart from the coins-changed callback list.
//
// Car indices are catalogue positions. An index outside the catalogue (or an
// entry without a template) is logged and treated as a car that is not
// owned; nothing is written for it.

#include <array>
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/world.h"
#include "profile/keys.h"
#include "profile/notification.h"

namespace game {

class KX_API {
 public:
  // A coins-changed callback: no arguments, read the balance with GetCurrency.
  using onPlayerCoinsChanged = std::function<void()>;

  // Raised after every change of coins (keys), on the calling thread, only
  // when it has callbacks. Keep the token from add() and remove it when the
  // listener goes away.
  static Notification<> OnPlayerCoinsChanged;
  static Notification<> OnPlayerKeysChanged;

  static constexpr int kDefaultCurrency = kCurrencyDefault;
  static constexpr int kDefaultKeys = kKeysDefault;

  // Coins ("Currency") and keys ("Keys"): every reward, price and display
  // goes through these, so one default holds everywhere and the figures
  // never wrap. A balance stays within 0 and the largest int: an addition
  // stops at the top. A stored value that is the number in another form
  // (text "5000", the real 5000.0) reads as that number; any other stored
  // value reads as the default and is never overwritten (both said once in
  // the log), so nothing can be spent from it or paid into it.
  static int GetCurrency();
  // Takes `consume` coins if the balance has them; false (nothing taken)
  // when it does not, for a negative amount, or an unreadable balance.
  static bool ConsumeCurrency(int consume);
  static bool AddCurrency(int add);

  static int GetKeys();
  static bool ConsumeKeys(int consume);
  static bool AddKeys(int add);

  // Owned while the template name + "Owned" key exists, whatever its value.
  static bool OwnedVehicle(int index);
  static void UnlockVehice(int index);
  static void LockVehice(int index);
  // Indices of every owned car, in catalogue order.
  static std::vector<int> UnlockedVehicles();
  // The car chosen for the race ("SelectedPlayerCarIndex") is not the
  // player's: a rental, which buys one race and no restarts. A free
  // catalogue car counts as the player's whether or not it was shown yet.
  static bool RacingARentedCar();

  // Scores in race-mode order: one-way, two-way, time attack, bomb.
  static void SaveHighScores(const std::array<int, 4>& scores);
  static std::array<int, 4> GetHighScores();

  KX_API() = delete;
};

// Runs `refresh` on `owner` after each raise of `changed` while the owner
// lives and its world is the one whose balance changed. For the texts that
// show a balance: add it when they become active, remove the token after.
template <class T>
Notification<>::Token refreshOnChange(Notification<>& changed, T& owner, void (T::*refresh)()) {
  platform::Ref<T> self = &owner;
  return changed.add([self, refresh] {
    T* target = self.get();
    if (target && &target->world() == platform::World::current()) (target->*refresh)();
  });
}

}  // namespace game
