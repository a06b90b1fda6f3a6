#pragma once
// The room server on UDP (ENet): the room-logic core behind a socket.
// Reliable messages travel on channel 0, unreliable ones (view states) on
// channel 1. A peer that stops answering is timed out and leaves its room.
// kxserver runs one; tests and benchmarks may run one in-process too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/room_core.h"

namespace platform {

class UdpRoomServer {
 public:
  UdpRoomServer(ServerConfig config, RoomServerCore::LogFn log);
  ~UdpRoomServer();
  UdpRoomServer(const UdpRoomServer&) = delete;
  UdpRoomServer& operator=(const UdpRoomServer&) = delete;

  // Binds host:port (port 0 picks a free one), and with `ports` > 1 the
  // ports after it too (or as many free ones): one lobby on all of them, each
  // taking up to 4,095 players. False with a reason when it cannot.
  bool listen(const std::string& host, uint16_t port, std::string& error, int ports = 1);
  uint16_t port() const;  // the first
  std::vector<uint16_t> ports() const;
  // Handles what arrives for up to `timeoutMs` (returns early after a
  // burst), at most `maxEvents` of it; the rest waits for the next call.
  void service(int timeoutMs, int maxEvents = 10000);
  // Tells every peer goodbye and closes the socket.
  void shutdown();

  RoomServerCore& core();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
