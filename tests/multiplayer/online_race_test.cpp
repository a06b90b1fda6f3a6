// The online race through the in-process room server: the master starts the
// room, both clients load the map with the relay, race each other's
// networked cars and see "Win!" or "Lose!".

#include <gtest/gtest.h>

#include "multiplayer/KX_TandemHandler.h"
#include "online_clients.h"
#include "platform/net/network_components.h"
#include "platform/physics/physics.h"
#include "platform/racing/network_car_sync.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_menu.h"
#include "platform/ui/widgets.h"

namespace online_test {
namespace {

using platform::RaceController;
using platform::RaceState;

class OnlineRace : public Online {
 protected:
  // Two players in a room on the city map, both ready, the master started.
  void startRoom() {
    a = &creator("Alice", "Room_A");
    b = &joiner("Bob", "Room_A");
    a->click("OnlineMenu/PlayerList/Ready");
    b->click("OnlineMenu/PlayerList/Ready");
    frames(6);
    a->click("OnlineMenu/PlayerList/Start");
    frames(30);
  }
  static RaceController& race(Client& c) {
    RaceController* r = c.world.findObjectOfType<RaceController>();
    if (!r) throw std::runtime_error("no race in " + c.world.scenes().activeSceneName());
    return *r;
  }
  // Plays until the client's result line shows, at most `seconds` of game time.
  bool playUntilResult(Client& c, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      frames(1);
      if (c.active("Canvas/Results/Content/Outcome")) return true;
    }
    return false;
  }
  static size_t relays(Client& c) {
    size_t n = 0;
    c.world.forEachObject(true, [&](platform::GameObject& o) { n += o.getComponent<game::KX_TandemHandler>() ? 1 : 0; });
    return n;
  }
  static platform::GameObject* carOf(Client& c, int viewID) {
    platform::NetworkView* view = c.net().findView(viewID);
    return view ? &view->gameObject() : nullptr;
  }
  Client* a = nullptr;
  Client* b = nullptr;
};

TEST_F(OnlineRace, TheCarThatLeadsByTheRaceDistanceWins) {
  startRoom();
  for (Client* c : {a, b}) {
    SCOPED_TRACE(c->net().nickName());
    EXPECT_EQ(c->world.scenes().activeSceneName(), "CityMap");
    EXPECT_EQ(relays(*c), 1u);
    EXPECT_TRUE(c->active("OnlineHUD"));
    RaceController& r = race(*c);
    ASSERT_TRUE(r.playerCar());
    ASSERT_TRUE(r.opponent) << "the other's car was not announced";
    EXPECT_NE(r.state(), RaceState::Waiting);
    EXPECT_FALSE(c->active("OnlineHUD/Waiting"));
    EXPECT_EQ(c->text("OnlineHUD/Gauge/Message"), "Get Ready!");
    EXPECT_EQ(c->text("OnlineHUD/NameTags/NameTag/Name"), c == a ? "Bob" : "Alice");
    r.maxDistance = 40;
  }
  EXPECT_FALSE(a->net().currentRoom()->isOpen);
  // The two cars start side by side, a lane apart.
  EXPECT_NEAR(glm::length(race(*a).playerCar()->transform().position() - race(*b).playerCar()->transform().position()), 3.5f, 0.5f);

  // Alice drives off; Bob stays at the line.
  for (int i = 0; i < 600 && !race(*a).raceStarted(); ++i) frames(1);
  ASSERT_TRUE(race(*a).raceStarted());
  race(*a).SetAutopilot(true);
  frames(120);
  EXPECT_EQ(a->text("OnlineHUD/Gauge/Message"), "Overtaking!");
  EXPECT_EQ(b->text("OnlineHUD/Gauge/Message"), "Falling Behind!");
  // Bob sees Alice's car where it is on her screen, give or take the smoothing.
  const int aliceCar = race(*a).playerCar()->getComponent<platform::NetworkView>()->viewID;
  platform::GameObject* seen = carOf(*b, aliceCar);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->getComponent<platform::NetworkCarSync>()->remote());
  EXPECT_LT(glm::length(seen->transform().position() - race(*a).playerCar()->transform().position()), 3.0f);

  ASSERT_TRUE(playUntilResult(*a, 60));
  frames(10);
  EXPECT_EQ(a->text("Canvas/Results/Content/Outcome"), "Win!");
  EXPECT_EQ(b->text("Canvas/Results/Content/Outcome"), "Lose!");
  EXPECT_EQ(race(*a).endReason(), "ended");
  EXPECT_NE(race(*b).state(), RaceState::Running);
  // The gauge shows a lead beyond its range at the range's end.
  EXPECT_EQ(a->get<platform::Slider>("OnlineHUD/Gauge").value(), 40.0f);

  // Both go home by leaving the room, and the garage hangs up.
  frames(60 * 20);
  for (Client* c : {a, b}) {
    SCOPED_TRACE(c->net().nickName());
    EXPECT_EQ(c->world.scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(relays(*c), 0u);
    EXPECT_FALSE(c->net().isConnected());
  }
}

TEST_F(OnlineRace, TheOtherCarGlidesToItsPoseAndJumpsWhenFarOff) {
  startRoom();
  platform::GameObject* mine = race(*a).playerCar();
  const int id = mine->getComponent<platform::NetworkView>()->viewID;
  platform::GameObject* copy = carOf(*b, id);
  ASSERT_TRUE(copy);
  auto gap = [&] { return glm::length(copy->transform().position() - mine->transform().position()); };
  frames(30);
  ASSERT_LT(gap(), 0.5f);
  struct Case {
    float move;     // metres Alice's car is put forward
    bool jumps;     // further than the sync's snap distance
  };
  for (const Case& k : {Case{8, false}, Case{60, true}}) {
    SCOPED_TRACE(k.move);
    mine->transform().setPosition(mine->transform().position() + platform::Vec3{0, 0, k.move});
    frames(6);  // a pose or two has crossed
    if (k.jumps) {
      EXPECT_LT(gap(), 1.0f);
    } else {
      EXPECT_GT(gap(), 1.0f) << "the copy jumped instead of gliding";
      EXPECT_LT(gap(), k.move);
    }
    frames(60);
    EXPECT_LT(gap(), 0.5f);
  }
  // Bob's copy is moved by the stream only: its body does not fall or drive.
  EXPECT_TRUE(copy->getComponent<platform::Rigidbody>()->isKinematic);
}

TEST_F(OnlineRace, TheOneLeftInAStartedRaceWins) {
  startRoom();
  for (int i = 0; i < 600 && !race(*b).raceStarted(); ++i) frames(1);
  ASSERT_TRUE(race(*b).raceStarted());
  // Alice quits through the pause menu's GARAGE: online, that leaves the room.
  a->get<platform::RaceMenu>("Canvas/HUD").Garage();
  frames(20);
  EXPECT_EQ(b->text("Canvas/Results/Content/Outcome"), "Win!");
  EXPECT_NE(race(*b).state(), RaceState::Running);
  // Leaving the room during the race takes the leaver back to build index 0, without the relay.
  EXPECT_EQ(a->world.scenes().activeSceneName(), a->world.scenes().nameAt(0));
  EXPECT_EQ(relays(*a), 0u);
}

// A race that ends for one player by itself (a wreck) is settled by the
// lead at that moment, the same on both screens; an even race goes to the
// car still driving. A wrecked player behind gives the race away.
TEST_F(OnlineRace, AWreckIsSettledByTheLeadAndBothScreensAgree) {
  struct Case {
    const char* what;
    bool aliceDrivesAhead;
    bool aliceWrecks;
    const char* alice;
    const char* bob;
  };
  const Case cases[] = {
      {"the leader wrecks", true, true, "Win!", "Lose!"},
      {"the one behind wrecks", true, false, "Win!", "Lose!"},
      {"an even race: the wrecked one loses", false, false, "Win!", "Lose!"},
      {"an even race, Alice wrecks", false, true, "Lose!", "Win!"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    clients.clear();
    server = std::make_shared<platform::LoopbackServer>();
    startRoom();
    for (int i = 0; i < 600 && !(race(*a).raceStarted() && race(*b).raceStarted()); ++i) frames(1);
    ASSERT_TRUE(race(*a).raceStarted() && race(*b).raceStarted());
    if (k.aliceDrivesAhead) {
      race(*a).SetAutopilot(true);
      frames(90);
      race(*a).SetAutopilot(false);
      ASSERT_GT(race(*b).overtakingDistance(), -race(*b).maxDistance);
      ASSERT_LT(race(*b).overtakingDistance(), 0.0f);
    }
    Client& wrecked = k.aliceWrecks ? *a : *b;
    wrecked.during([&] { race(wrecked).EndRace(); });
    ASSERT_TRUE(playUntilResult(*a, 10));
    ASSERT_TRUE(playUntilResult(*b, 10));
    frames(60);  // the repeats of the win come and change nothing
    EXPECT_EQ(a->text("Canvas/Results/Content/Outcome"), k.alice);
    EXPECT_EQ(b->text("Canvas/Results/Content/Outcome"), k.bob);
  }
}

// Each race has one result: the first win the server relays. A later claim
// (or Bob's own win after the race was given) changes nothing.
TEST_F(OnlineRace, OnlyTheFirstWinOfARaceCounts) {
  startRoom();
  for (int i = 0; i < 600 && !race(*b).raceStarted(); ++i) frames(1);
  auto& relayOnB = b->get<platform::NetworkView>("KX_Tandem Handler");
  const int aliceCar = race(*a).playerCar()->getComponent<platform::NetworkView>()->viewID;
  const int bobCar = race(*b).playerCar()->getComponent<platform::NetworkView>()->viewID;
  ASSERT_TRUE(b->net().rpc(relayOnB, "NetworkPlayerWonRPC", platform::RpcTarget::AllBuffered, int32_t{aliceCar}));
  ASSERT_TRUE(b->net().rpc(relayOnB, "NetworkPlayerWonRPC", platform::RpcTarget::AllBuffered, int32_t{bobCar}));
  ASSERT_TRUE(playUntilResult(*a, 10));
  ASSERT_TRUE(playUntilResult(*b, 10));
  frames(30);
  EXPECT_EQ(a->text("Canvas/Results/Content/Outcome"), "Win!");
  EXPECT_EQ(b->text("Canvas/Results/Content/Outcome"), "Lose!");
}

TEST_F(OnlineRace, ThePauseMenuOffersNoRestart) {
  startRoom();
  for (int i = 0; i < 600 && !race(*a).raceStarted(); ++i) frames(1);
  ASSERT_TRUE(race(*a).raceStarted());
  a->click("Canvas/HUD/Pause");
  EXPECT_TRUE(a->active("Canvas/HUD/PausePanel"));
  EXPECT_FALSE(a->active("Canvas/HUD/PausePanel/Restart"));
  EXPECT_TRUE(a->active("Canvas/HUD/PausePanel/Garage"));
  // Called anyway, it is refused: both stay in the same race.
  a->get<platform::RaceMenu>("Canvas/HUD").Restart();
  frames(5);
  EXPECT_TRUE(race(*a).raceStarted());
  EXPECT_TRUE(a->world.log().contains("no restart in an online race"));
  EXPECT_EQ(relays(*a), 1u);
}

TEST_F(OnlineRace, TheOneLeftBeforeTheStartWinsNothing) {
  a = &creator("Alice", "Room_A");
  b = &joiner("Bob", "Room_A");
  a->click("OnlineMenu/PlayerList/Ready");
  b->click("OnlineMenu/PlayerList/Ready");
  frames(6);
  a->click("OnlineMenu/PlayerList/Start");
  frames(3);
  a->net().leaveRoom();
  frames(30);
  ASSERT_EQ(b->world.scenes().activeSceneName(), "CityMap");
  EXPECT_FALSE(b->active("Canvas/Results/Content/Outcome"));
  EXPECT_FALSE(race(*b).raceStarted());
}

TEST_F(OnlineRace, ABotTakesTheSecondSeatAndCanWin) {
  a = &creator("Alice", "Room_A");
  a->click("OnlineMenu/PlayerList/Bots");
  a->click("OnlineMenu/PlayerList/Ready");
  frames(6);
  ASSERT_TRUE(a->active("OnlineMenu/PlayerList/Start")) << "with bots on the master may start alone";
  a->click("OnlineMenu/PlayerList/Start");
  frames(30);
  RaceController& r = race(*a);
  ASSERT_TRUE(r.opponent);
  EXPECT_EQ(r.opponent->gameObject().name(), "Bot");
  EXPECT_EQ(a->text("OnlineHUD/NameTags/NameTag/Name"), "Bot");
  r.maxDistance = 40;
  // Alice waits at the line; the bot drives away and wins.
  ASSERT_TRUE(playUntilResult(*a, 60));
  EXPECT_EQ(a->text("Canvas/Results/Content/Outcome"), "Lose!");
}

TEST_F(OnlineRace, CallsNamingUnknownCarsChangeNothing) {
  startRoom();
  RaceController& r = race(*b);
  platform::PlayerVehicle* opponent = r.opponent.get();
  auto& relay = b->get<game::KX_TandemHandler>("KX_Tandem Handler");
  for (const char* call : {"NetworkPlayerSpawnedRPC", "EnableTrafficvehicleRPC", "DisableTrafficvehicleRPC"}) {
    SCOPED_TRACE(call);
    const size_t before = b->world.log().lines().size();
    b->world.registry().call(relay, call, platform::Arg(987654));
    EXPECT_EQ(b->world.log().lines().size(), before + 1);
    EXPECT_TRUE(b->world.log().contains("987654"));
  }
  EXPECT_EQ(r.opponent.get(), opponent);
  EXPECT_EQ(relays(*b), 1u);
}

TEST_F(OnlineRace, BadCallsFromTheOtherClientChangeNothing) {
  startRoom();
  RaceController& r = race(*a);
  platform::PlayerVehicle* opponent = r.opponent.get();
  // A traffic car Alice no longer has, by the id it had.
  platform::GameObject* gone = &a->world.find("Traffic", true)->child(0);
  ASSERT_TRUE(gone->getComponent<platform::NetworkView>());
  const int goneID = gone->getComponent<platform::NetworkView>()->viewID;
  a->world.destroy(gone);
  frames(2);
  // A view Bob has and Alice never heard of.
  auto& stray = b->world.createObject("Stray").addComponent<platform::NetworkView>();
  stray.viewID = 555;
  frames(1);

  auto& relayOnB = b->get<platform::NetworkView>("KX_Tandem Handler");
  const int aliceCar = r.playerCar()->getComponent<platform::NetworkView>()->viewID;
  const int trafficID = a->world.find("Traffic", true)->child(1).getComponent<platform::NetworkView>()->viewID;
  struct Case {
    const char* what;
    const platform::NetworkView* view;
    const char* method;
    platform::NetValue arg;
  };
  const Case cases[] = {
      {"a won call with a text for a view id", &relayOnB, "NetworkPlayerWonRPC", std::string("Bob")},
      {"a spawn naming no car", &relayOnB, "NetworkPlayerSpawnedRPC", int32_t{424242}},
      {"a traffic call for a destroyed car", &relayOnB, "EnableTrafficvehicleRPC", int32_t{goneID}},
      {"a call the relay does not have", &relayOnB, "NoSuchRPC", int32_t{1}},
      {"a call on a view Alice does not know", &stray, "NetworkPlayerWonRPC", int32_t{1}},
      {"Bob saying a traffic car won", &relayOnB, "NetworkPlayerWonRPC", int32_t{trafficID}},
      {"Bob announcing Alice's car as his", &relayOnB, "NetworkPlayerSpawnedRPC", int32_t{aliceCar}},
  };
  const std::string outcome = a->text("Canvas/Results/Content/Outcome");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const size_t before = a->world.log().lines().size();
    ASSERT_TRUE(b->net().rpc(*k.view, k.method, platform::RpcTarget::Others, k.arg));
    frames(6);
    EXPECT_GE(a->world.log().lines().size(), before + 1) << "nothing was logged";
    EXPECT_EQ(r.opponent.get(), opponent);
    EXPECT_TRUE(r.state() == RaceState::Countdown || r.state() == RaceState::Running) << platform::toString(r.state());
    EXPECT_EQ(a->text("Canvas/Results/Content/Outcome"), outcome);
    EXPECT_EQ(relays(*a), 1u);
  }
  EXPECT_TRUE(a->world.log().contains("names a car that is not theirs"));
}

TEST_F(Online, RaceCallsInTheGarageAreIgnored) {
  Client& a = creator("Alice", "Room_A");
  a.net().instantiate(game::KX_TandemHandler::kTemplateName, {0, 0, 0}, platform::Quat{1, 0, 0, 0});
  frames(4);
  platform::GameObject* relay = a.world.find("KX_Tandem Handler", true);
  ASSERT_TRUE(relay);
  auto* handler = relay->getComponent<game::KX_TandemHandler>();
  int won = 0;
  const auto token = game::KX_TandemHandler::OnNetworkPlayerWon.add([&](int) { ++won; });
  handler->NetworkPlayerWonRPC(1001);
  handler->NetworkPlayerSpawnedRPC(1001);
  game::KX_TandemHandler::OnNetworkPlayerWon.remove(token);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(a.world.scenes().activeSceneName(), "MainMenu");
}

}  // namespace
}  // namespace online_test
