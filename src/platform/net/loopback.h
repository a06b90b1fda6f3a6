#pragma once
// An in-process room server: the room-logic core behind a queue, so several
// clients (each a world of its own, or several services) and a server run
// in one test on a stepped clock, with no sockets and no threads. Messages
// go through the real wire format. A client's messages reach the core when
// it sends them; what the core sends waits in the client's inbox until
// that client's next poll.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/room_core.h"
#include "platform/net/transport.h"

namespace platform {

class LoopbackServer : public std::enable_shared_from_this<LoopbackServer> {
 public:
  // No rate limit by default: tests on a stepped clock send in bursts.
  static ServerConfig defaultConfig();
  explicit LoopbackServer(ServerConfig config = defaultConfig());

  RoomServerCore& core() { return core_; }
  // The server's clock for the rate limit (seconds).
  void setTime(double seconds) { now_ = seconds; }
  // What the server logged.
  const std::vector<LogLine>& log() const { return log_; }
  bool logged(const std::string& text) const;
  // Ends a client's connection as a dead peer would (it is told at its next poll).
  void dropPeer(PeerId peer);
  size_t connectedPeers() const { return inboxes_.size(); }
  // Puts bytes in a client's inbox as if the server had sent them (tests of
  // what a client does with a broken or unexpected message).
  void inject(PeerId peer, std::vector<uint8_t> bytes);

  std::unique_ptr<ClientTransport> makeClient();

  // Used by the loopback client.
  PeerId open();
  void deliver(PeerId peer, std::span<const uint8_t> bytes, bool reliable = true);
  void close(PeerId peer);
  bool take(PeerId peer, std::vector<ClientTransport::Event>& out);

 private:
  struct Inbox {
    std::deque<ClientTransport::Event> events;
    bool closed = false;
  };
  ServerConfig config_;
  RoomServerCore core_;
  std::map<PeerId, Inbox> inboxes_;
  std::vector<LogLine> log_;
  PeerId next_ = 1;
  double now_ = 0;
};

}  // namespace platform
