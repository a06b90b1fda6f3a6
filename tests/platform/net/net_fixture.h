#pragma once
// Clients of one room server in one test: each client is a world of its own
// (a hand-stepped clock, the service installed) with a probe object that
// records what the service notified and which remote calls arrived.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/net/loopback.h"
#include "platform/net/network_components.h"
#include "platform/net/network_service.h"
#include "support/test_world.h"

namespace net_test {

// Records notifications and calls as short lines ("joined", "left 2", "rpc Ping 7 from 1").
class Probe : public platform::Component, public platform::NetworkCallbacks {
 public:
  // Lines stay in order of arrival and are kept until a test clears them, so a test can compare
  // the full sequence or look for a single line with saw.
  std::vector<std::string> events;
  // Changes from successive updates pile up here, so a room can appear several times. The last
  // entry is the newest.
  std::vector<platform::RoomInfo> rooms;

  void OnEnable() override { world().service<platform::NetworkService>().addCallbackTarget(this); }
  // Undoes OnEnable. The service is handed a raw pointer, so it has to be withdrawn before the
  // probe goes away, for instance when its scene is unloaded.
  void OnDisable() override { world().service<platform::NetworkService>().removeCallbackTarget(this); }

  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnDisconnected(platform::DisconnectCause c) override { events.push_back(std::string("disconnected ") + toString(c)); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) override {
    for (const auto& r : changed) rooms.push_back(r);
  }
  void OnCreatedRoom() override { events.push_back("created"); }
  // Only the numeric code is recorded and the message text is dropped, so tests do not depend on
  // wording. A taken name reads "create failed 1".
  void OnCreateRoomFailed(platform::NetError code, const std::string&) override { events.push_back("create failed " + std::to_string(int(code))); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnJoinRoomFailed(platform::NetError code, const std::string&) override { events.push_back("join failed " + std::to_string(int(code))); }
  void OnJoinRandomFailed(platform::NetError code, const std::string&) override { events.push_back("random failed " + std::to_string(int(code))); }
  void OnLeftRoom() override { events.push_back("left room"); }
  void OnPlayerEnteredRoom(const platform::NetPlayer& p) override { events.push_back("entered " + p.nickName); }
  void OnPlayerLeftRoom(const platform::NetPlayer& p) override { events.push_back("gone " + p.nickName); }
  void OnPlayerPropertiesUpdate(const platform::NetPlayer& p, const platform::NetProperties& changed) override {
    for (const auto& [k, v] : changed) events.push_back("player " + p.nickName + " " + k + "=" + platform::describe(v));
  }
  void OnRoomPropertiesUpdate(const platform::NetProperties& changed) override {
    for (const auto& [k, v] : changed) events.push_back("room " + k + "=" + platform::describe(v));
  }
  void OnMasterClientSwitched(const platform::NetPlayer& p) override { events.push_back("master " + p.nickName); }

  // Remote calls: each records the argument and the stamped sender.
  void Ping(int v) { call("Ping", std::to_string(v)); }
  void Say(std::string s) { call("Say", s); }

  bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  // What a remote call may run, and from whom; Quiet is a plain operation.
  static void reflect(platform::Reflect<Probe>& r) {
    r.rpc("Ping", &Probe::Ping, platform::RpcFrom::Room)
        .rpc("Say", &Probe::Say, platform::RpcFrom::Room)
        .rpc("MasterSays", &Probe::MasterSays, platform::RpcFrom::Master)
        .rpc("OwnerSays", &Probe::OwnerSays, platform::RpcFrom::Owner)
        .op("Quiet", &Probe::Quiet);
  }
  void MasterSays(std::string s) { call("MasterSays", s); }
  void OwnerSays(std::string s) { call("OwnerSays", s); }
  void Quiet(std::string s) { call("Quiet", s); }

 private:
  void call(const char* name, const std::string& arg) {
    // The sender comes from the service's record of the call being delivered, not from an
    // argument, so it has to be read during the call. The line ends with the nickname, as in "rpc
    // Ping 1 from Alice".
    const auto& info = world().service<platform::NetworkService>().rpcInfo();
    events.push_back(std::string("rpc ") + name + " " + arg + " from " + info.sender.nickName);
  }
};

// Streams its object's position when it is the owner's, and takes it over on the others.
class PositionStream : public platform::Component, public platform::NetworkObserver {
 public:
  // One method serves both directions, so what is sent and what is received must match in type and
  // order. Here that is a single Vec3.
  void OnSerializeView(platform::NetStream& s) override {
    if (s.isWriting()) s.send(transform().position());
    else transform().setPosition(s.receiveVec3());
  }
  static void reflect(platform::Reflect<PositionStream>&) {}
};

struct Client {
  testing_support::TestWorld t;
  // This reference is taken from the world in t, so t must stay declared above it: members are
  // built in declaration order.
  platform::NetworkService& net;
  // Not owned. Loading another scene replaces the object, and the pointer then has to be looked up
  // again.
  Probe* probe = nullptr;

  Client(std::shared_ptr<platform::LoopbackServer> server, const std::string& nick) : net(t.world.service<platform::NetworkService>()) {
    // Component types are registered before the scene text is loaded, because the text refers to
    // Probe by name. Every client loads the same view id 7, which is how a call from one world
    // finds its counterpart in another.
    t.world.registry().add<Probe>("Probe");
    t.world.registry().add<PositionStream>("PositionStream");
    t.loadSceneText("Lobby", R"({"objects": [{"name": "Probe", "components": [{"type": "NetworkView", "viewID": 7}, {"type": "Probe"}]}]})");
    t.world.scenes().registerScene("Track", [](platform::Scene&) {});
    probe = t.world.find("Probe")->getComponent<Probe>();
    net.useLoopback(std::move(server));
    net.setNickName(nick);
    auto car = std::make_unique<platform::GameObject>("NetCar");
    car->addComponent<platform::NetworkView>();
    car->addComponent<PositionStream>();
    // The child carries a second view, so one instantiate has to hand out two ids.
    car->createChild("Wheel").addComponent<platform::NetworkView>();
    t.world.templates().add("test/net_car", std::move(car));
    net.registerTemplate("Car", "test/net_car");
  }
  void frames(int n = 3) { t.frames(n); }
  platform::NetworkView& sceneView() { return *t.world.find("Probe")->getComponent<platform::NetworkView>(); }
};

// Steps every client a frame at a time, so messages go around.
inline void settle(std::initializer_list<Client*> clients, int frames = 6) {
  for (int i = 0; i < frames; ++i)
    for (Client* c : clients) c->frames(1);
}

}  // namespace net_test
