/*
 * Connects the world's race economy service to the profile API: coins and scores pass straight to
 * KX_API, and the adapter keeps no state.
 */
#include "profile/race_economy.h"

#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/racing/race_controller.h"
#include "profile/KX_API.h"

namespace game {

namespace {
class ProfileRaceEconomy final : public platform::RaceEconomy {
 public:
  bool installed() const override { return true; }
  void addCurrency(int amount) override { KX_API::AddCurrency(amount); }
  void saveScore(int mode, int score) override {
    // Scores are saved as a whole set, so the other modes' values are read first and written back
    // unchanged.
    std::array<int, 4> scores = KX_API::GetHighScores();
    // Modes 0 to 3 have a slot; -1 or 4 returns before anything is saved.
    if (mode < 0 || mode >= static_cast<int>(scores.size())) {
      if (auto* world = platform::World::current()) world->log().error("Race economy: no score slot for mode " + std::to_string(mode));
      return;
    }
    scores[static_cast<size_t>(mode)] = score;
    KX_API::SaveHighScores(scores);
  }
};
}  // namespace

void installRaceEconomy(platform::World& world) {
  world.setService<platform::RaceEconomy>(std::make_shared<ProfileRaceEconomy>());
}

}  // namespace game
