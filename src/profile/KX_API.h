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

#include "profile/notification.h"

namespace game {

class KX_API {
 public:
  // A coins-changed callback: no arguments, read the balance with GetCurrency.
  using onPlayerCoinsChanged = std::function<void()>;

  // Raised after every AddCurrency / ConsumeCurrency store write, on the
  // calling thread, only when it has callbacks. Keep the token from add()
  // and remove it when the listener goes away.
  static Notification<> OnPlayerCoinsChanged;

  static constexpr int kDefaultCurrency = 3000;

  // Coins ("Currency"), 3000 on a fresh profile.
  static int GetCurrency();
  // Balance minus `consume`, unchecked: callers test the balance first.
  static void ConsumeCurrency(int consume);
  static void AddCurrency(int add);

  // Owned while the template name + "Owned" key exists, whatever its value.
  static bool OwnedVehicle(int index);
  static void UnlockVehice(int index);
  static void LockVehice(int index);
  // Indices of every owned car, in catalogue order.
  static std::vector<int> UnlockedVehicles();

  // Scores in race-mode order: one-way, two-way, time attack, bomb.
  static void SaveHighScores(const std::array<int, 4>& scores);
  static std::array<int, 4> GetHighScores();

  KX_API() = delete;
};

}  // namespace game
