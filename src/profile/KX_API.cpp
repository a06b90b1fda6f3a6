/*
 * Keeps the player's coins, keys, owned cars and best scores in the current world's profile store.
 * A balance call picks a Purse, reads it through readBalance, checks the amount and writes through
 * storeBalance, which then tells that purse's listeners. The car calls first turn a catalogue
 * index into an ownership key, and whether that key is present decides ownership. Each public call
 * looks up the current world afresh; without one it changes nothing and answers with a default,
 * false, zeros or an empty list.
 */
#include "profile/KX_API.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "profile/keys.h"
#include "profile/stored_forms.h"
#include "platform/store/profile_store.h"

namespace game {

// Constant initialisation means both lists exist before any start-up code runs, so a listener may
// be added from another file's static initialiser.
constinit Notification<> KX_API::OnPlayerCoinsChanged;
constinit Notification<> KX_API::OnPlayerKeysChanged;

namespace {

// The ownership key of a catalogue car, or empty (logged) when the index
// names no car with a template.
std::string ownedKeyAt(platform::World& world, int index) {
  const auto& cars = world.service<platform::VehicleCatalogue>().cars;
  if (index < 0 || static_cast<size_t>(index) >= cars.size()) {
    world.log().error("KX_API: no car at catalogue index " + std::to_string(index));
    return {};
  }
  const std::string& identity = cars[static_cast<size_t>(index)].playerCar.identity();
  if (identity.empty()) {
    world.log().error("KX_API: catalogue car " + std::to_string(index) + " has no template");
    return {};
  }
  return ownedKey(identity);
}

// One of the two balances: its key, its default and who hears of a change.
// The top bar reads both every frame: their keys are looked up once.
struct Purse {
  // References only, so whatever they name must outlive the Purse: the keys are function statics
  // and the notifications are static members.
  const platform::StoreKey& storeKey;
  int fallback;
  Notification<>& changed;
  std::string_view key() const { return storeKey.name(); }
};
Purse coinPurse() {
  // Built on the first call and kept until the program ends, which keeps the reference in each
  // returned Purse valid.
  static const platform::StoreKey coins{std::string(kCurrency)};
  return {coins, KX_API::kDefaultCurrency, KX_API::OnPlayerCoinsChanged};
}
Purse keyPurse() {
  static const platform::StoreKey keys{std::string(kKeys)};
  return {keys, KX_API::kDefaultKeys, KX_API::OnPlayerKeysChanged};
}

// Lines already written about stored balances: the top bar reads them every
// frame, and a damaged value is worth one line, not sixty a second.
struct BalanceReports {
  std::set<std::string, std::less<>> said;
};

void sayBalanceOnce(platform::World& world, const std::string& line) {
  // insert reports true only for a line not yet in the set. The line contains the stored value, so
  // a different damaged value gets a line of its own.
  if (world.service<BalanceReports>().said.insert(line).second) world.log().warning(line);
}

struct Balance {
  int value;
  bool writable;  // false: the stored value is no number and must be kept
};

// A missing key gives the default and may be written. The text "5000" reads as 5000 with one log
// line. A stored -20 reads as 0 and stays writable, so paying in 100 afterwards stores 100. A
// value that is no number gives the default but is marked not writable, which makes spendFrom and
// payInto refuse it.
Balance readBalance(platform::World& world, const Purse& purse) {
  const StoredWholeNumber stored = readWholeNumber(world.store(), purse.storeKey);
  if (!stored.present) return {purse.fallback, true};
  if (stored.value && !stored.form && *stored.value >= 0) return {*stored.value, true};
  // Something to say: built only off the everyday path the top bar takes each frame.
  const std::string what = "Stored \"" + std::string(purse.key()) + "\" is ";
  if (!stored.value) {
    sayBalanceOnce(world, what + stored.form + " " + stored.shown + ", not a whole number; it reads as " +
                              std::to_string(purse.fallback) + " and is kept as it is");
    return {purse.fallback, false};
  }
  // No return here: a negative number in another form, such as the text "-5", goes on to the check
  // below and is reported there as well.
  if (stored.form) sayBalanceOnce(world, what + stored.form + " " + stored.shown + "; read as " + std::to_string(*stored.value));
  if (*stored.value < 0) {
    sayBalanceOnce(world, what + std::to_string(*stored.value) + ", below 0; it reads as 0");
    return {0, true};
  }
  return {*stored.value, true};
}

int balanceOf(const Purse& purse) {
  auto* world = platform::World::current();
  return world ? readBalance(*world, purse).value : purse.fallback;
}

// The store is written before the listeners run, because they take no argument and read the new
// balance back themselves.
void storeBalance(platform::World& world, const Purse& purse, int value) {
  world.store().SetInt(purse.key(), value);
  if (!purse.changed.empty()) purse.changed.raise();
}

// With 300 there, taking 120 leaves 180 and taking 400 changes nothing. A negative amount is
// refused because subtracting it would add to the balance. After these checks the result lies
// between 0 and the old balance, so it cannot overflow.
bool spendFrom(const Purse& purse, int amount) {
  auto* world = platform::World::current();
  if (!world) return false;
  const Balance balance = readBalance(*world, purse);
  if (amount < 0 || !balance.writable || balance.value < amount) {
    world->log().warning("Not taking " + std::to_string(amount) + " from \"" + std::string(purse.key()) + "\" (" +
                         (balance.writable ? std::to_string(balance.value) + " there" : std::string("unreadable")) + ")");
    return false;
  }
  storeBalance(*world, purse, balance.value - amount);
  return true;
}

// Still returns true when the sum is cut at the top: 2147483640 plus 100 stores 2147483647.
bool payInto(const Purse& purse, int amount) {
  auto* world = platform::World::current();
  if (!world) return false;
  const Balance balance = readBalance(*world, purse);
  if (amount < 0 || !balance.writable) {
    world->log().warning("Not adding " + std::to_string(amount) + " to \"" + std::string(purse.key()) + "\"" +
                         (balance.writable ? "" : " (unreadable)"));
    return false;
  }
  // In 64 bits, then held at the top: a balance never wraps round to a debt.
  const long long sum = static_cast<long long>(balance.value) + amount;
  storeBalance(*world, purse, static_cast<int>(std::min<long long>(sum, INT_MAX)));
  return true;
}

}  // namespace

int KX_API::GetCurrency() { return balanceOf(coinPurse()); }
bool KX_API::ConsumeCurrency(int consume) { return spendFrom(coinPurse(), consume); }
bool KX_API::AddCurrency(int add) { return payInto(coinPurse(), add); }

int KX_API::GetKeys() { return balanceOf(keyPurse()); }
bool KX_API::ConsumeKeys(int consume) { return spendFrom(keyPurse(), consume); }
bool KX_API::AddKeys(int add) { return payInto(keyPurse(), add); }

namespace {
// The garage asks for every car in its strip on each car switch: the keys
// are kept by catalogue index.
struct OwnedKeys {
  // A slot stays empty until its car is first asked about.
  std::vector<std::optional<platform::StoreKey>> byIndex;
};
}  // namespace

// ownedKeyAt rejects an index outside the catalogue before the list is touched, so the list never
// grows past the catalogue's size. Asking for car 7 first makes eight slots, seven of them still
// empty.
bool KX_API::OwnedVehicle(int index) {
  auto* world = platform::World::current();
  if (!world) return false;
  std::string key = ownedKeyAt(*world, index);
  if (key.empty()) return false;
  auto& kept = world->service<OwnedKeys>().byIndex;
  if (kept.size() <= static_cast<size_t>(index)) kept.resize(static_cast<size_t>(index) + 1);
  return world->store().HasKey(platform::keepKey(kept[static_cast<size_t>(index)], std::move(key)));
}

void KX_API::UnlockVehice(int index) {
  auto* world = platform::World::current();
  if (!world) return;
  const std::string key = ownedKeyAt(*world, index);
  if (!key.empty()) world->store().SetInt(key, 1);
}

// The key has to be deleted, not set to 0: OwnedVehicle tests only that it exists, so a stored 0
// would still count as owned.
void KX_API::LockVehice(int index) {
  auto* world = platform::World::current();
  if (!world) return;
  const std::string key = ownedKeyAt(*world, index);
  if (!key.empty()) world->store().DeleteKey(key);
}

// Goes through OwnedVehicle, so each catalogue entry without a template is logged on the way and
// left out.
std::vector<int> KX_API::UnlockedVehicles() {
  std::vector<int> owned;
  auto* world = platform::World::current();
  if (!world) return owned;
  const int count = static_cast<int>(world->service<platform::VehicleCatalogue>().cars.size());
  for (int i = 0; i < count; ++i)
    if (OwnedVehicle(i)) owned.push_back(i);
  return owned;
}

// A locked car priced 500 with no ownership key is a rental; the same car at price 0 is not. An
// index outside the catalogue answers false here without the error line OwnedVehicle would write.
bool KX_API::RacingARentedCar() {
  auto* world = platform::World::current();
  if (!world) return false;
  const int index = world->store().GetInt(kSelectedPlayerCarIndex, 0);
  const auto& cars = world->service<platform::VehicleCatalogue>().cars;
  if (index < 0 || static_cast<size_t>(index) >= cars.size()) return false;
  const platform::VehicleEntry& entry = cars[static_cast<size_t>(index)];
  return !(entry.unlocked || entry.price < 1 || OwnedVehicle(index));
}

// Overwrites all the stored scores without comparing, so the caller must pass the figures to keep,
// including those that did not change.
void KX_API::SaveHighScores(const std::array<int, 4>& scores) {
  auto* world = platform::World::current();
  if (!world) return;
  for (size_t mode = 0; mode < kBestScoreKeys.size(); ++mode) world->store().SetInt(kBestScoreKeys[mode], scores[mode]);
}

// A mode with no stored score reads as 0.
std::array<int, 4> KX_API::GetHighScores() {
  std::array<int, 4> scores{};
  auto* world = platform::World::current();
  if (!world) return scores;
  for (size_t mode = 0; mode < kBestScoreKeys.size(); ++mode) scores[mode] = world->store().GetInt(kBestScoreKeys[mode], 0);
  return scores;
}

}  // namespace game
