#pragma once
// The race's coins and scores, backed by the profile API: a race pays
// through KX_API::AddCurrency (so the coins-changed notification is raised
// for each amount) and stores its score as the mode's score, whether or not
// it is higher.

namespace platform {
class World;
}

namespace game {

// Installs it as the world's RaceEconomy (boot and the test world call it).
void installRaceEconomy(platform::World& world);

}  // namespace game
