// A connection that goes mid-race is a result, against a real kxserver:
// killed, it brings both players to the results panel with "Connection
// lost", their own cars still there, paid as an offline race, then home to
// the login panel with the reason; a player who stops answering mid-race
// leaves the other the winner.

#include <gtest/gtest.h>

#include "multiplayer/KX_TandemHandler.h"
#include "online_clients.h"
#include "platform/net/network_components.h"
#include "platform/racing/race_controller.h"

namespace online_test {
namespace {

using platform::RaceController;
using platform::RaceState;

class ConnectionLost : public OnlineOverUdp {
 protected:
  static RaceController* race(Client& c) { return c.world.findObjectOfType<RaceController>(); }
  // Two players racing on the city map, both past the countdown.
  void startRace() {
    a = &creator("Alice", "Room_L");
    ASSERT_TRUE(until([&] { return a->net().inRoom(); }));
    b = &joiner("Bob", "Room_L");
    ASSERT_TRUE(until([&] { return b->net().inRoom() && b->panel() == "PlayerList"; }));
    a->click("OnlineMenu/PlayerList/Ready");
    b->click("OnlineMenu/PlayerList/Ready");
    ASSERT_TRUE(until([&] { return a->active("OnlineMenu/PlayerList/Start"); }));
    a->click("OnlineMenu/PlayerList/Start");
    ASSERT_TRUE(until([&] { return race(*a) && race(*b) && race(*a)->raceStarted() && race(*b)->raceStarted(); }, 30));
    race(*a)->SetAutopilot(true);
    frames(60);
  }
  Client* a = nullptr;
  Client* b = nullptr;
};

TEST_F(ConnectionLost, AKilledServerBringsBothToTheirResultsAndThenHome) {
  startRace();
  struct Before {
    int coins;
    size_t keys;
    platform::GameObject* car;
  };
  std::map<Client*, Before> before;
  for (Client* c : {a, b}) before[c] = {c->store().GetInt("Currency", 3000), c->store().values().size(), race(*c)->playerCar()};

  const auto killedAt = std::chrono::steady_clock::now();
  kxserver.crash();
  // Each is looked at the moment it shows its results: the two notice the
  // loss a little apart, and the first may be on its way home already.
  std::map<Client*, double> seconds;
  auto look = [&](Client& c) {
    platform::GameObject* line = c.world.find("Canvas/Results/Content/ConnectionLost", true);
    if (seconds.count(&c) || !line || !line->activeInHierarchy()) return;
    seconds[&c] = std::chrono::duration<double>(std::chrono::steady_clock::now() - killedAt).count();
    SCOPED_TRACE(c.net().nickName());
    RaceController& r = *race(c);
    EXPECT_TRUE(r.state() == RaceState::Wrecked || r.state() == RaceState::Finished) << platform::toString(r.state());
    // The own car is still there and stopped where it was, no one else's.
    EXPECT_EQ(r.playerCar(), before[&c].car);
    EXPECT_TRUE(before[&c].car->activeInHierarchy());
    EXPECT_EQ(c.text("Canvas/Results/Content/ConnectionLost"), "Соединение потеряно");  // the stored language: Russian
    EXPECT_EQ(c.text("Canvas/Results/Content/Outcome"), "");
    // Paid as an offline race pays.
    const auto& pay = r.payout();
    EXPECT_EQ(c.store().GetInt("Currency", 3000), before[&c].coins + pay[0] + pay[1] + pay[2] + pay[3]);
    if (&c == a) {
      EXPECT_GT(pay[0], 0) << "Alice drove: her distance pays";
    }
  };
  ASSERT_TRUE(until([&] {
    look(*a);
    look(*b);
    return seconds.size() == 2;
  }, 10));
  for (const auto& [c, s] : seconds) {
    // The link gives up after 3 s without answers and its retries add a little
    // more; a loaded machine's slower frames add a second or two on top.
    EXPECT_LT(s, 8.0) << c->net().nickName() << "'s results came " << s << " s after the server went";
    std::printf("%s at the results %.2f s after the server was killed\n", c->net().nickName().c_str(), s);
  }

  // Home by themselves, the profile whole, the online menu at its login with why.
  ASSERT_TRUE(until([&] { return a->world.scenes().activeSceneName() == "MainMenu" && b->world.scenes().activeSceneName() == "MainMenu"; }, 20));
  frames(5);
  for (Client* c : {a, b}) {
    SCOPED_TRACE(c->net().nickName());
    EXPECT_GE(c->store().values().size(), before[c].keys);
    EXPECT_EQ(c->store().GetString("SelectedScene"), "CityMap");
    EXPECT_FALSE(c->net().isConnected());
    c->get<game::KX_MainMenuHandler>("GarageController").SetMultiplayer(true);
    frames(2);
    EXPECT_EQ(c->panel(), "Login");
    EXPECT_EQ(c->text("OnlineMenu/Login/Reason"), "Connection lost: the server stopped answering.");
    size_t relays = 0;
    c->world.forEachObject(true, [&](platform::GameObject& o) { relays += o.getComponent<game::KX_TandemHandler>() ? 1 : 0; });
    EXPECT_EQ(relays, 0u);
  }
}

TEST_F(ConnectionLost, APlayerWhoStopsAnsweringMidRaceLeavesTheOtherTheWinner) {
  startRace();
  // Alice's game hangs (as a killed process would, it answers nothing more);
  // only Bob plays on, until the server times her out.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!b->active("Canvas/Results/Content/Outcome") && std::chrono::steady_clock::now() < end) {
    b->world.runFrames(1, 1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 60; ++i) b->world.runFrames(1, 1.0 / 60.0);
  EXPECT_EQ(b->text("Canvas/Results/Content/Outcome"), "Win!") << kxserver.output();
  EXPECT_FALSE(b->active("Canvas/Results/Content/ConnectionLost"));
  EXPECT_NE(race(*b)->state(), RaceState::Running);
}

}  // namespace
}  // namespace online_test
