#pragma once
// A test world for the profile: a small vehicle catalogue built in code,
// and a coins listener that always removes itself, so the process-wide
// callback list is clean between tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/racing/vehicle_catalogue.h"
#include "profile/KX_API.h"
#include "support/test_world.h"

namespace profile_test {

// The shared test world plus a small vehicle catalogue built in code.
struct ProfileWorld : testing_support::TestWorld {
  // Catalogue templates; the display names differ from the template names
  // on purpose, since only the template name is the car identity.
  std::vector<std::unique_ptr<platform::GameObject>> templates;
  std::shared_ptr<platform::VehicleCatalogue> catalogue = std::make_shared<platform::VehicleCatalogue>();

  ProfileWorld() {
    addCar("Comet", "CarA", 5000);
    addCar("Blaze", "CarB", 0);
    addCar("Nova", "CarC", 12000);
    world.setService(catalogue);
  }

  void addCar(std::string displayName, std::string templateName, int price) {
    templates.push_back(std::make_unique<platform::GameObject>(std::move(templateName)));
    catalogue->cars.push_back(platform::VehicleEntry{std::move(displayName), templates.back().get(), false, price});
  }
};

// Listens to the coins (or, given, the keys) notification for its lifetime.
class CoinsListener {
 public:
  explicit CoinsListener(game::KX_API::onPlayerCoinsChanged fn,
                         game::Notification<>& changed = game::KX_API::OnPlayerCoinsChanged)
      : changed_(changed), token_(changed.add(std::move(fn))) {}
  ~CoinsListener() { changed_.remove(token_); }
  CoinsListener(const CoinsListener&) = delete;
  CoinsListener& operator=(const CoinsListener&) = delete;
  game::Notification<>::Token token() const { return token_; }

 private:
  game::Notification<>& changed_;
  game::Notification<>::Token token_;
};

inline int errorCount(const platform::Log& log) {
  int n = 0;
  for (const auto& line : log.lines())
    if (line.level == platform::LogLevel::Error) ++n;
  return n;
}

}  // namespace profile_test
