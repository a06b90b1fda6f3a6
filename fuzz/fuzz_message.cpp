// The wire format, the room server's handling of it, and a game client's.
// The input is a series of packets (a 2-byte length, then the bytes) from
// two clients in one room. Decoding must never crash; whatever decodes must
// encode again into bytes that decode to the same encoding; the server core
// must take every packet (refusing or not) without crashing; and a game in
// the garage, in a room, must take every packet as if the server had sent
// it, and everything the core sent to the first client, through the
// service's dispatch (remote calls to the garage's objects included) without
// crashing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "platform/net/loopback.h"
#include "platform/net/network_service.h"
#include "platform/net/protocol.h"
#include "platform/net/room_core.h"

using namespace platform;

namespace {
// One game for the whole run (booting is slow), in the garage and in a room
// of its own in-process server; a packet that takes it out of the room (a
// disconnect, a level) is followed by a fresh server and room.
struct GameClient {
  fuzz::GameWorld game;
  std::shared_ptr<LoopbackServer> server;
  GameClient() {
    game.world.log().setKeepLines(false);
    if (!game.world.scenes().loadNow("MainMenu")) std::abort();
  }
  NetworkService& net() { return game.world.service<NetworkService>(); }
  void frames(int n) { game.world.runFrames(n, 1.0 / 60.0); }
  void inRoom() {
    if (net().inRoom() && game.world.scenes().activeSceneName() == "MainMenu") return;
    net().disconnect();
    frames(1);
    if (game.world.scenes().activeSceneName() != "MainMenu" && !game.world.scenes().loadNow("MainMenu")) std::abort();
    server = std::make_shared<LoopbackServer>();  // its one client is peer 1
    net().useLoopback(server);
    net().connectUsingSettings();
    frames(4);
    net().createRoom("F", RoomOptions{});
    frames(4);
  }
};
GameClient& gameClient() {
  // Never destroyed: the world outlives the statics it uses at exit.
  static GameClient* client = new GameClient;
  return *client;
}

std::vector<uint8_t> say(wire::MsgKind kind, std::string name = {}, std::string text = {}) {
  wire::Message m;
  m.kind = kind;
  m.name = std::move(name);
  m.text = std::move(text);
  return wire::encode(m);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServerConfig config;
  config.offencesBeforeDisconnect = 1000;
  size_t sent = 0;
  GameClient& game = gameClient();
  game.inRoom();
  std::vector<std::vector<uint8_t>> toGame;  // what the core sends its first client
  RoomServerCore core(
      config,
      [&](PeerId peer, std::span<const uint8_t> bytes, bool) {
        sent += bytes.size();
        if (peer == 1) toGame.emplace_back(bytes.begin(), bytes.end());
      },
      [](PeerId) {}, [](LogLevel, const std::string&) {});
  core.connected(1);
  core.connected(2);
  core.received(1, say(wire::MsgKind::Hello, {}, "A"), 0);
  core.received(2, say(wire::MsgKind::Hello, {}, "B"), 0);
  core.received(1, say(wire::MsgKind::CreateRoom, "R", "A"), 0);
  core.received(2, say(wire::MsgKind::JoinRoom, "R", "B"), 0);

  size_t at = 0;
  PeerId from = 1;
  while (at + 2 <= size) {
    size_t n = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
    at += 2;
    n = std::min(n, size - at);
    std::span<const uint8_t> packet(data + at, n);
    at += n;

    wire::Decoded d = wire::decode(packet);
    if (d.message) {
      std::vector<uint8_t> again = wire::encode(*d.message);
      if (again.empty()) std::abort();  // what was read can be written
      wire::Decoded d2 = wire::decode(again);
      if (!d2.message || wire::encode(*d2.message) != again) std::abort();
    } else if (d.error.empty()) {
      std::abort();  // a refusal always says why
    }
    toGame.clear();
    core.received(from, packet, static_cast<double>(at) / 1000);
    core.flush();
    from = from == 1 ? 2 : 1;

    if (game.server) {
      game.server->inject(1, std::vector<uint8_t>(packet.begin(), packet.end()));
      for (auto& bytes : toGame) game.server->inject(1, std::move(bytes));
    }
    game.frames(1);
    game.inRoom();
  }
  core.disconnected(1);
  core.disconnected(2);
  core.flush();
  return 0;
}
