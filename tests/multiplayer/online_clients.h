#pragma once
// Several players in one process: each a world booted with the shipped
// content, all connected to one in-process room server (the loopback
// transport), or to a real kxserver (OnlineOverUdp), and stepped frame by
// frame in turn. Each opens the garage and its online menu as a player does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "game/boot.h"
#include "garage/KX_MainMenuHandler.h"
#include "multiplayer/KX_TandemLobbyManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/loopback.h"
#include "platform/net/network_service.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "platform/net/server_process.h"
#include "support/find_in_world.h"

namespace online_test {

struct Client {
  // No loopback server: UDP to a kxserver on this port.
  explicit Client(const std::shared_ptr<platform::LoopbackServer>& server, uint16_t udpPort = 0) {
    if (!game::boot(world, KX_CONTENT_DIR)) throw std::runtime_error("the shipped content does not boot");
    net().useLoopback(server);
    if (udpPort) net().settings().parseAddress("127.0.0.1:" + std::to_string(udpPort));
  }

  platform::NetworkService& net() { return world.service<platform::NetworkService>(); }
  platform::ProfileStore& store() { return world.store(); }
  platform::GameObject& object(const std::string& path) { return testing_support::objectAt(world, path); }
  template <class T>
  T& get(const std::string& path) {
    return testing_support::componentAt<T>(world, path);
  }
  game::KX_TandemLobbyManager& lobby() { return get<game::KX_TandemLobbyManager>("OnlineMenu"); }
  std::string text(const std::string& path) { return get<platform::Text>(path).text; }
  bool active(const std::string& path) { return object(path).activeInHierarchy(); }
  // Taps a button during one frame of this world: the scene's calls run only
  // in the world that is running (several share this thread).
  void click(const std::string& path) {
    platform::Button& button = get<platform::Button>(path);
    bool clicked = false;
    const int hook = world.addPhaseHook(platform::Phase::Input, [&] {
      if (!clicked) clicked = button.click();
    });
    world.runFrames(1);
    world.removePhaseHook(hook);
    if (!clicked) throw std::runtime_error("the button " + path + " cannot be used");
  }
  // Runs `fn` in a frame of this world, as the world's own code would.
  void during(const std::function<void()>& fn) {
    bool done = false;
    const int hook = world.addPhaseHook(platform::Phase::Update, [&] {
      if (!done) fn(), done = true;
    });
    world.runFrames(1);
    world.removePhaseHook(hook);
  }
  // The one shown panel of the online menu, by its name ("" for none, "several" for a fault).
  std::string panel() {
    std::string shown;
    for (const char* p : {"Connecting", "Login", "Selection", "SceneSelection", "CreateRoom", "CreatingRoom", "JoinRandomRoom",
                          "Joining", "RoomList", "PlayerList"})
      if (object(std::string("OnlineMenu/") + p).activeSelf()) shown = shown.empty() ? p : "several";
    return shown;
  }
  bool ready() { return platform::netBool(net().localPlayer().customProperties, "Ready"); }

  platform::ManualClock clock;
  platform::World world{clock};
};

class Online : public ::testing::Test {
 protected:
  Online() : server(std::make_shared<platform::LoopbackServer>()) {}

  // A player in the garage with the online menu open, the map chosen.
  Client& player(const std::string& map = "CityMap") {
    clients.push_back(std::make_unique<Client>(server, udpPort));
    Client& c = *clients.back();
    if (!c.world.scenes().loadNow("MainMenu")) throw std::runtime_error("the garage does not load");
    c.store().SetString("SelectedScene", map);
    c.get<game::KX_MainMenuHandler>("GarageController").SetMultiplayer(true);
    frames(2);
    return c;
  }
  // Logs in under a nickname and waits for the lobby.
  Client& loggedIn(const std::string& nick, const std::string& map = "CityMap") {
    Client& c = player(map);
    c.get<platform::InputField>("OnlineMenu/Login/PlayerName").text = nick;
    c.click("OnlineMenu/Login/Login");
    frames(10);
    return c;
  }
  Client& creator(const std::string& nick, const std::string& room, const std::string& map = "CityMap") {
    Client& c = loggedIn(nick, map);
    c.click("OnlineMenu/Selection/CreateRoom");
    c.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text = room;
    c.click("OnlineMenu/CreateRoom/Create");
    frames(10);
    return c;
  }
  Client& joiner(const std::string& nick, const std::string& room, const std::string& map = "CityMap") {
    Client& c = loggedIn(nick, map);
    c.click("OnlineMenu/Selection/ShowRooms");
    frames(6);
    c.click(line(c, room) + "/Join");
    frames(10);
    return c;
  }
  // The path of a room line by the room's name, or of a player line by nickname.
  std::string line(Client& c, const std::string& name) {
    for (const char* content : {"OnlineMenu/RoomList/Content/", "OnlineMenu/PlayerList/Content/"})
      if (platform::GameObject* l = c.world.find(content + name, true); l && !l->destroying()) return l->path();
    throw std::runtime_error("no line for " + name);
  }
  size_t lines(Client& c, const std::string& content) {
    size_t n = 0;
    platform::GameObject& list = c.object(content);
    for (size_t i = 0; i < list.childCount(); ++i) n += list.child(i).destroying() ? 0 : 1;
    return n;
  }
  // Every client plays a frame, in turn. Over UDP each round also gives the
  // server a moment of real time, so an answer can come back within a few frames.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      for (auto& c : clients) c->world.runFrames(1, dt);
      if (realTime) {
        // A frame of game time takes as long on the clock: the network's delays count as a player feels them.
        nextFrame = std::max(nextFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt)),
                             std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
        std::this_thread::sleep_until(nextFrame);
      } else if (udpPort) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
  // Plays frames until `done`, at most `seconds` of real time.
  bool until(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1);
    }
    return true;
  }

  std::shared_ptr<platform::LoopbackServer> server;
  uint16_t udpPort = 0;
  bool realTime = false;
  std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Client>> clients;
};

// The same players against a real kxserver on a free loopback port. Their
// games run several times faster than real time, so the server's rate
// limit is raised to match.
class OnlineOverUdp : public Online {
 protected:
  explicit OnlineOverUdp(std::vector<std::string> serverArgs = {"--rate", "1000", "--burst", "2000"}) : kxserver(std::move(serverArgs)) {
    server = nullptr;
    udpPort = kxserver.port();
  }
  void SetUp() override { ASSERT_NE(udpPort, 0) << kxserver.output(); }
  net_test::ServerProcess kxserver;
};

}  // namespace online_test
