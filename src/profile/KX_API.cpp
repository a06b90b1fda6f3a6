/*
 * Reads and writes coins, car ownership and scores through the current world's store. Without a
 * world the writers do nothing and the readers return a default. Both coin changes go through
 * storeCurrency, which writes before it notifies, so a callback that calls GetCurrency sees the
 * new balance. The ownership calls share ownedKeyAt, whose empty result tells them to stop.
 */
#include "profile/KX_API.h"

#include <cstddef>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_catalogue.h"
#include "profile/keys.h"
#include "platform/store/profile_store.h"

namespace game {

// constinit guarantees initialisation at compile time, so the list is usable even from another
// file's static initialisers.
constinit Notification<> KX_API::OnPlayerCoinsChanged;

namespace {

// The ownership key of a catalogue car, or empty (logged) when the index
// names no car with a template.
std::string ownedKeyAt(platform::World& world, int index) {
  const auto& cars = world.service<platform::VehicleCatalogue>().cars;
  if (index < 0 || static_cast<size_t>(index) >= cars.size()) {
    world.log().error("KX_API: no car at catalogue index " + std::to_string(index));
    return {};
  }
  const platform::GameObject* car = cars[static_cast<size_t>(index)].playerCar;
  if (!car) {
    world.log().error("KX_API: catalogue car " + std::to_string(index) + " has no template");
    return {};
  }
  // Ownership follows the template's name, not its index: reordering the catalogue keeps it, while
  // renaming a template loses it.
  return ownedKey(car->name());
}

// Coin arithmetic wraps like 32-bit integers instead of being undefined on
// overflow; it is never clamped (callers test the balance first).
int wrapping(unsigned value) { return static_cast<int>(value); }

void storeCurrency(platform::World& world, int coins) {
  world.store().SetInt(kCurrency, coins);
  if (!KX_API::OnPlayerCoinsChanged.empty()) KX_API::OnPlayerCoinsChanged.raise();
}

}  // namespace

int KX_API::GetCurrency() {
  auto* world = platform::World::current();
  return world ? world->store().GetInt(kCurrency, kDefaultCurrency) : kDefaultCurrency;
}

void KX_API::ConsumeCurrency(int consume) {
  auto* world = platform::World::current();
  if (!world) return;
  // Nothing stops at zero: consuming 4000 from a balance of 3000 stores -1000.
  storeCurrency(*world, wrapping(static_cast<unsigned>(GetCurrency()) - static_cast<unsigned>(consume)));
}

void KX_API::AddCurrency(int add) {
  auto* world = platform::World::current();
  if (!world) return;
  // Unsigned addition wraps modulo 2^32, so 2147483647 + 1 is stored as -2147483648.
  storeCurrency(*world, wrapping(static_cast<unsigned>(add) + static_cast<unsigned>(GetCurrency())));
}

bool KX_API::OwnedVehicle(int index) {
  auto* world = platform::World::current();
  if (!world) return false;
  const std::string key = ownedKeyAt(*world, index);
  return !key.empty() && world->store().HasKey(key);
}

void KX_API::UnlockVehice(int index) {
  auto* world = platform::World::current();
  if (!world) return;
  const std::string key = ownedKeyAt(*world, index);
  if (!key.empty()) world->store().SetInt(key, 1);
}

void KX_API::LockVehice(int index) {
  auto* world = platform::World::current();
  if (!world) return;
  const std::string key = ownedKeyAt(*world, index);
  // Deleted rather than set to 0, because OwnedVehicle tests for the key's presence and a stored 0
  // would still count as owned.
  if (!key.empty()) world->store().DeleteKey(key);
}

std::vector<int> KX_API::UnlockedVehicles() {
  std::vector<int> owned;
  auto* world = platform::World::current();
  if (!world) return owned;
  const int count = static_cast<int>(world->service<platform::VehicleCatalogue>().cars.size());
  // An entry without a template is left out, and logs an error on every pass.
  for (int i = 0; i < count; ++i)
    if (OwnedVehicle(i)) owned.push_back(i);
  return owned;
}

void KX_API::SaveHighScores(const std::array<int, 4>& scores) {
  auto* world = platform::World::current();
  if (!world) return;
  // The position in kBestScoreKeys picks the array element, so the keys must keep the race-mode
  // order and number no more than four.
  for (size_t mode = 0; mode < kBestScoreKeys.size(); ++mode) world->store().SetInt(kBestScoreKeys[mode], scores[mode]);
}

std::array<int, 4> KX_API::GetHighScores() {
  std::array<int, 4> scores{};
  auto* world = platform::World::current();
  if (!world) return scores;
  // A mode with no stored score reads as 0.
  for (size_t mode = 0; mode < kBestScoreKeys.size(); ++mode) scores[mode] = world->store().GetInt(kBestScoreKeys[mode], 0);
  return scores;
}

}  // namespace game
