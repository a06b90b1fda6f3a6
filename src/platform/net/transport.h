#pragma once
// What the service needs of a connection to the room server: connect,
// send (reliable or not), read what arrived, disconnect. The loopback and
// the UDP (ENet) transports implement it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/net/net_types.h"

namespace platform {

class ClientTransport {
 public:
  struct Event {
    enum Type : uint8_t { Connected, Disconnected, Data } type = Data;
    DisconnectCause cause = DisconnectCause::None;
    std::vector<uint8_t> data;
  };

  virtual ~ClientTransport() = default;
  // Starts connecting; Connected or Disconnected follows in poll.
  virtual void connect(const NetworkSettings& settings) = 0;
  virtual void send(std::span<const uint8_t> bytes, bool reliable) = 0;
  // Appends what happened since the last poll.
  virtual void poll(std::vector<Event>& out) = 0;
  // Ends the connection; no event follows.
  virtual void disconnect() = 0;
};

// The UDP transport (ENet): reliable messages on channel 0, unreliable on channel 1.
std::unique_ptr<ClientTransport> makeUdpTransport();

}  // namespace platform
