// The wire format and the room server's handling of it. The input is a
// series of packets (a 2-byte length, then the bytes) from two clients in
// one room. Decoding must never crash; whatever decodes must encode again
// into bytes that decode to the same encoding; and the server core must
// take every packet (refusing or not) without crashing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/room_core.h"

using namespace platform;

namespace {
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
  RoomServerCore core(
      config, [&](PeerId, std::span<const uint8_t> bytes, bool) { sent += bytes.size(); }, [](PeerId) {},
      [](LogLevel, const std::string&) {});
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
    core.received(from, packet, static_cast<double>(at) / 1000);
    core.flush();
    from = from == 1 ? 2 : 1;
  }
  core.disconnected(1);
  core.disconnected(2);
  core.flush();
  return 0;
}
