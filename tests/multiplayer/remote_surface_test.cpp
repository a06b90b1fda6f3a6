// A hostile player against a real kxserver and a real game: every
// operation of every behaviour, called by name on every view the game has,
// is refused by the game with one line each and changes nothing there; a
// forged traffic call on a player's car changes nothing either.

#include <gtest/gtest.h>

#include "multiplayer/KX_TandemHandler.h"
#include "online_clients.h"
#include "platform/engine/reflection.h"
#include "platform/net/network_components.h"
#include "platform/net/protocol.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"

namespace online_test {
namespace {

using namespace platform;
using net_test::RawClient;

// The server lets a test send as fast as it likes: the game is under test here.
class RemoteSurface : public OnlineOverUdp {
 protected:
  RemoteSurface() : OnlineOverUdp({"--rate", "0"}) {}
};

NetValue sampleArg(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int: return int32_t{1};
    case ArgKind::Float: return 1.0f;
    case ArgKind::Bool: return true;
    case ArgKind::String: return std::string("HighwayMap");
    default: return {};  // objects do not travel: the call comes without one
  }
}

size_t linesWith(const Log& log, const std::string& text) {
  size_t n = 0;
  for (const auto& l : log.lines()) n += l.text.find(text) != std::string::npos;
  return n;
}

TEST_F(RemoteSurface, EveryMenuAndGarageOperationByNameIsRefusedAndChangesNothing) {
  Client& alice = creator("Alice", "Room_S");
  ASSERT_TRUE(until([&] { return alice.net().inRoom(); })) << kxserver.output();

  RawClient mallory(udpPort);
  ASSERT_TRUE(mallory.connected());
  wire::Message hello;
  hello.kind = wire::MsgKind::Hello;
  hello.text = "Mallory";
  mallory.send(hello);
  wire::Message join;
  join.kind = wire::MsgKind::JoinRoom;
  join.name = "Room_S";
  join.text = "Mallory";
  mallory.send(join);
  ASSERT_TRUE(mallory.await(wire::MsgKind::JoinedRoom));
  ASSERT_TRUE(until([&] { return alice.net().currentRoom()->playerCount() == 2; }));
  frames(10);

  const auto storeBefore = alice.store().values();
  const std::string panelBefore = alice.panel();
  ASSERT_EQ(panelBefore, "PlayerList");
  alice.world.log().clear();

  // Every view of the garage, every operation every behaviour type has.
  std::vector<int32_t> views;
  alice.world.forEachObject(true, [&](GameObject& o) {
    for (NetworkView* v : o.getComponents<NetworkView>())
      if (v->viewID != 0) views.push_back(v->viewID);
  });
  ASSERT_FALSE(views.empty());
  std::vector<const OpInfo*> ops;
  alice.world.forEachObject(true, [&](GameObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (const TypeInfo* t = alice.world.registry().typeOf(o.componentAt(i)))
        for (const OpInfo& op : t->ops)
          if (std::find(ops.begin(), ops.end(), &op) == ops.end()) ops.push_back(&op);
  });
  ASSERT_GT(ops.size(), 20u);
  size_t sent = 0;
  for (int32_t view : views)
    for (const OpInfo* op : ops) {
      wire::Message call;
      call.kind = wire::MsgKind::Rpc;
      call.viewId = view;
      call.target = static_cast<uint8_t>(RpcTarget::Others);
      call.name = op->name;
      call.arg = sampleArg(op->kind);
      mallory.send(call);
      ++sent;
      if (sent % 50 == 0) frames(1);
    }
  const std::string refused = "refused remote call";
  EXPECT_TRUE(until([&] { return linesWith(alice.world.log(), refused) >= sent; }, 20))
      << linesWith(alice.world.log(), refused) << " of " << sent << " calls were refused";
  frames(30);
  EXPECT_EQ(linesWith(alice.world.log(), refused), sent) << "one line per refused call";
  EXPECT_TRUE(alice.world.log().contains("refused remote call 'SetScene' on view"));
  EXPECT_TRUE(alice.world.log().contains("from actor 2 ('Mallory')"));
  EXPECT_TRUE(alice.world.log().contains("refused remote call 'KickPlayerRPC'"));

  // Alice is where she was: in her room, its master, her profile untouched.
  EXPECT_TRUE(alice.net().inRoom());
  EXPECT_TRUE(alice.net().isMasterClient());
  EXPECT_EQ(alice.panel(), panelBefore);
  EXPECT_EQ(alice.world.scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(alice.store().values(), storeBefore);
  EXPECT_EQ(alice.store().GetString("SelectedScene"), "CityMap");
  EXPECT_TRUE(kxserver.running());
}

class RemoteSurfaceRace : public OnlineOverUdp {
 protected:
  static RaceController& race(Client& c) {
    RaceController* r = c.world.findObjectOfType<RaceController>();
    if (!r) throw std::runtime_error("no race in " + c.world.scenes().activeSceneName());
    return *r;
  }
};

TEST_F(RemoteSurfaceRace, AForgedTrafficCallOnAPlayersCarChangesNothing) {
  Client& a = creator("Alice", "Room_T");
  ASSERT_TRUE(until([&] { return a.net().inRoom(); }));
  Client& b = joiner("Bob", "Room_T");
  ASSERT_TRUE(until([&] { return b.net().inRoom() && b.panel() == "PlayerList"; }));
  a.click("OnlineMenu/PlayerList/Ready");
  b.click("OnlineMenu/PlayerList/Ready");
  ASSERT_TRUE(until([&] { return a.active("OnlineMenu/PlayerList/Start"); }));
  a.click("OnlineMenu/PlayerList/Start");
  ASSERT_TRUE(until([&] {
    RaceController* ra = a.world.findObjectOfType<RaceController>();
    RaceController* rb = b.world.findObjectOfType<RaceController>();
    return ra && rb && ra->opponent && rb->opponent;
  }, 20));

  GameObject* aliceCar = race(a).playerCar();
  ASSERT_TRUE(aliceCar);
  const int aliceCarID = aliceCar->getComponent<NetworkView>()->viewID;
  auto& relayOnB = b.get<NetworkView>("KX_Tandem Handler");
  // A traffic car id, sent by Bob, who is not the master: refused as well.
  const int trafficID = a.world.find("Traffic", true)->child(1).getComponent<NetworkView>()->viewID;
  struct Case {
    const char* what;
    Client* from;
    const char* method;
    int viewID;
    const char* logged;
  };
  const Case cases[] = {
      {"Bob switching off Alice's car", &b, "DisableTrafficvehicleRPC", aliceCarID, "only the master client may send it"},
      {"Bob switching a traffic car", &b, "DisableTrafficvehicleRPC", trafficID, "only the master client may send it"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    a.world.log().clear();
    const bool trafficWasOn = a.world.find("Traffic", true)->child(1).activeSelf();
    ASSERT_TRUE(k.from->net().rpc(relayOnB, k.method, RpcTarget::Others, int32_t{k.viewID}));
    EXPECT_TRUE(until([&] { return a.world.log().contains(k.logged); }));
    frames(10);
    EXPECT_TRUE(aliceCar->activeSelf());
    EXPECT_EQ(a.world.find("Traffic", true)->child(1).activeSelf(), trafficWasOn);
  }
  // The master's own forged call on Bob's car: a car is not traffic.
  auto& relayOnA = a.get<NetworkView>("KX_Tandem Handler");
  GameObject* bobCar = race(b).playerCar();
  const int bobCarID = bobCar->getComponent<NetworkView>()->viewID;
  b.world.log().clear();
  ASSERT_TRUE(a.net().rpc(relayOnA, "DisableTrafficvehicleRPC", RpcTarget::Others, int32_t{bobCarID}));
  EXPECT_TRUE(until([&] { return b.world.log().contains("which is not a traffic car"); }));
  EXPECT_TRUE(bobCar->activeSelf());
  const RaceState state = race(a).state();
  EXPECT_TRUE(state == RaceState::Countdown || state == RaceState::Running) << toString(state);
}

}  // namespace
}  // namespace online_test
