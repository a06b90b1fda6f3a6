/*
 * Reads typed values out of property sets, turns values and enums into text, and parses server
 * addresses. The readers share one rule: a value counts only if it has exactly the type asked for.
 * Nothing here keeps state; parseAddress alone writes, and only to its own settings object.
 */
#include "platform/net/net_types.h"

#include <charconv>
#include <sstream>

namespace platform {

bool netBool(const NetProperties& props, std::string_view key, bool fallback) {
  auto it = props.find(key);
  if (it == props.end()) return fallback;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return fallback;
}

int32_t netInt(const NetProperties& props, std::string_view key, int32_t fallback) {
  auto it = props.find(key);
  if (it == props.end()) return fallback;
  // No conversion takes place: a float 3.0 stored under the key gives the fallback, not 3.
  if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
  return fallback;
}

std::string netString(const NetProperties& props, std::string_view key, std::string fallback) {
  auto it = props.find(key);
  if (it == props.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

std::string describe(const NetValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&value)) {
    std::ostringstream s;
    s << *f;
    return s.str();
  }
  // The quotes tell a string from a number in a log: text 3 prints as "3", the integer as 3.
  if (auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
  return "none";
}

const char* toString(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Connecting: return "Connecting";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  // Reached only by a value outside the enumerators listed above.
  return "?";
}

const char* toString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientRequest: return "ClientRequest";
    case DisconnectCause::ServerUnreachable: return "ServerUnreachable";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ServerClosed: return "ServerClosed";
    case DisconnectCause::VersionMismatch: return "VersionMismatch";
    case DisconnectCause::NicknameTaken: return "NicknameTaken";
  }
  return "?";
}

bool isBuffered(RpcTarget target) { return target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered; }

const NetPlayer* NetRoom::player(int32_t actorNumber) const {
  for (const auto& p : players)
    if (p.actorNumber == actorNumber) return &p;
  return nullptr;
}

bool NetworkSettings::parseAddress(std::string_view address) {
  if (address.empty()) return false;
  auto colon = address.rfind(':');
  if (colon == std::string_view::npos) {
    // A bare host leaves serverPort as it was.
    serverHost = std::string(address);
    return true;
  }
  std::string_view host = address.substr(0, colon), port = address.substr(colon + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses trailing characters, as in "localhost:6000x", and an empty port fails
  // through ec. Since 65535 is the limit, the cast below cannot truncate; 70000 is refused. Both
  // members are written after this test, so a failure leaves the settings unchanged.
  if (host.empty() || ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) return false;
  serverHost = std::string(host);
  serverPort = static_cast<uint16_t>(value);
  return true;
}

}  // namespace platform
