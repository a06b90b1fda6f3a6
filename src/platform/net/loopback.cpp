/*
 * Carries bytes between in-process clients and the room-server core by plain calls. A client holds
 * the peer id that open() gave it and passes it back to deliver, take and close; the core answers
 * through callbacks set in the server's constructor, which append events to that peer's entry in
 * inboxes_. An entry marked closed accepts no more events, yet stays in the map until its client
 * drains it or closes. The bytes are copied into the inbox, so the core's buffer need not outlive
 * the callback.
 */
#include "platform/net/loopback.h"

namespace platform {

namespace {

class LoopbackClient : public ClientTransport {
 public:
  explicit LoopbackClient(std::shared_ptr<LoopbackServer> server) : server_(std::move(server)) {}
  ~LoopbackClient() override { disconnect(); }

  void connect(const NetworkSettings&) override {
    // Without this the old peer's inbox would stay in the server's map under an id nobody polls.
    disconnect();
    peer_ = server_->open();
  }
  void send(std::span<const uint8_t> bytes, bool reliable) override {
    if (peer_) server_->deliver(peer_, bytes, reliable);
  }
  void poll(std::vector<Event>& out) override {
    // False means the server side has ended and the inbox is already erased, so the id is zeroed
    // and a later send or disconnect does nothing.
    if (peer_ && !server_->take(peer_, out)) peer_ = 0;
  }
  void disconnect() override {
    if (peer_) server_->close(peer_);
    peer_ = 0;
  }

 private:
  std::shared_ptr<LoopbackServer> server_;
  PeerId peer_ = 0;
};

}  // namespace

ServerConfig LoopbackServer::defaultConfig() {
  ServerConfig c;
  c.messagesPerSecond = 0;
  return c;
}

LoopbackServer::LoopbackServer(ServerConfig config)
    : config_(config),
      core_(
          config,
          [this](PeerId peer, std::span<const uint8_t> bytes, bool) {
            auto it = inboxes_.find(peer);
            if (it == inboxes_.end() || it->second.closed) return;
            ClientTransport::Event e;
            e.type = ClientTransport::Event::Data;
            e.data.assign(bytes.begin(), bytes.end());
            it->second.events.push_back(std::move(e));
          },
          [this](PeerId peer) {
            auto it = inboxes_.find(peer);
            if (it == inboxes_.end()) return;
            ClientTransport::Event e;
            e.type = ClientTransport::Event::Disconnected;
            e.cause = DisconnectCause::ServerClosed;
            it->second.events.push_back(std::move(e));
            it->second.closed = true;
          },
          [this](LogLevel level, const std::string& text) { log_.push_back(LogLine{level, text}); }) {}

bool LoopbackServer::logged(const std::string& text) const {
  for (const auto& line : log_)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

std::unique_ptr<ClientTransport> LoopbackServer::makeClient() { return std::make_unique<LoopbackClient>(shared_from_this()); }

PeerId LoopbackServer::open() {
  PeerId id = next_++;
  Inbox& box = inboxes_[id];
  ClientTransport::Event e;
  e.type = ClientTransport::Event::Connected;
  // Connected is queued before the core hears of the peer, so it precedes whatever the core sends
  // in reply.
  box.events.push_back(std::move(e));
  core_.connected(id, "loopback");
  return id;
}

void LoopbackServer::deliver(PeerId peer, std::span<const uint8_t> bytes, bool reliable) {
  auto it = inboxes_.find(peer);
  if (it == inboxes_.end() || it->second.closed) return;
  core_.received(peer, bytes, now_, reliable);
  core_.flush();
}

void LoopbackServer::close(PeerId peer) {
  auto it = inboxes_.find(peer);
  if (it == inboxes_.end()) return;
  // Read before the erase invalidates the iterator. A closed entry means the core has already
  // finished with this peer, so it is not told twice.
  bool closed = it->second.closed;
  inboxes_.erase(it);
  if (!closed) {
    core_.disconnected(peer);
    core_.flush();
  }
}

void LoopbackServer::dropPeer(PeerId peer) {
  auto it = inboxes_.find(peer);
  if (it == inboxes_.end() || it->second.closed) return;
  ClientTransport::Event e;
  e.type = ClientTransport::Event::Disconnected;
  e.cause = DisconnectCause::ConnectionLost;
  it->second.events.push_back(std::move(e));
  // Set before the core is told, so anything it still sends to this peer is dropped and
  // Disconnected stays the last event.
  it->second.closed = true;
  core_.disconnected(peer);
  core_.flush();
}

void LoopbackServer::inject(PeerId peer, std::vector<uint8_t> bytes) {
  auto it = inboxes_.find(peer);
  if (it == inboxes_.end() || it->second.closed) return;
  ClientTransport::Event e;
  e.type = ClientTransport::Event::Data;
  e.data = std::move(bytes);
  it->second.events.push_back(std::move(e));
}

// Returns false when the peer is gone or has just ended. A closed inbox holding two Data events
// and a Disconnected yields all three, is erased, and returns false.
bool LoopbackServer::take(PeerId peer, std::vector<ClientTransport::Event>& out) {
  auto it = inboxes_.find(peer);
  if (it == inboxes_.end()) return false;
  while (!it->second.events.empty()) {
    out.push_back(std::move(it->second.events.front()));
    it->second.events.pop_front();
  }
  if (it->second.closed) {
    inboxes_.erase(it);
    return false;
  }
  return true;
}

}  // namespace platform
