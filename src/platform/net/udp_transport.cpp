#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/net/enet_init.h"
#include "platform/net/transport.h"
#include "platform/net/udp_server.h"

namespace platform {

namespace {
// Once connected, both ends give up on the other the same way: a peer that
// stops answering on a good link is gone in the minimum (ENet's resends
// come quickly there); on a lossy, slow link the resends back off, and ENet
// keeps trying up to the maximum (a lost message there is sent again
// only some six times in a minute), so a race over a bad link is not cut
// short by a few unlucky losses.
constexpr enet_uint32 kLiveTimeoutMinMs = 3000;
constexpr enet_uint32 kLiveTimeoutMaxMs = 60000;
}  // namespace

namespace detail {
bool startEnet() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}
}  // namespace detail

namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;

class UdpTransport : public ClientTransport {
 public:
  ~UdpTransport() override { disconnect(); }

  void connect(const NetworkSettings& settings) override {
    disconnect();
    auto fail = [&](DisconnectCause cause) {
      Event e;
      e.type = Event::Disconnected;
      e.cause = cause;
      pending_.push_back(std::move(e));
    };
    if (!detail::startEnet()) return fail(DisconnectCause::ServerUnreachable);
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host_) return fail(DisconnectCause::ServerUnreachable);
    ENetAddress address;
    if (enet_address_set_host(&address, settings.serverHost.c_str()) != 0) return fail(DisconnectCause::ServerUnreachable);
    address.port = settings.serverPort;
    peer_ = enet_host_connect(host_, &address, 2, 0);
    if (!peer_) return fail(DisconnectCause::ServerUnreachable);
    auto ms = static_cast<enet_uint32>(settings.connectTimeoutSeconds * 1000);
    enet_peer_timeout(peer_, 0, ms / 2, ms);
    enet_host_flush(host_);
  }

  void send(std::span<const uint8_t> bytes, bool reliable) override {
    if (!peer_ || !connected_) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
  }

  void poll(std::vector<Event>& out) override {
    for (auto& e : pending_) out.push_back(std::move(e));
    pending_.clear();
    if (!host_) return;
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
      Event e;
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected_ = true;
          enet_peer_timeout(peer_, 0, kLiveTimeoutMinMs, kLiveTimeoutMaxMs);
          e.type = Event::Connected;
          out.push_back(std::move(e));
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          e.type = Event::Data;
          e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
          enet_packet_destroy(ev.packet);
          out.push_back(std::move(e));
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          e.type = Event::Disconnected;
          e.cause = connected_ ? (ev.data == 1 ? DisconnectCause::ServerClosed : DisconnectCause::ConnectionLost)
                               : DisconnectCause::ServerUnreachable;
          out.push_back(std::move(e));
          peer_ = nullptr;
          close();
          return;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    }
  }

  void disconnect() override {
    if (peer_) {
      enet_peer_disconnect_now(peer_, 0);
      peer_ = nullptr;
    }
    close();
  }

 private:
  void close() {
    if (host_) {
      enet_host_flush(host_);
      enet_host_destroy(host_);
    }
    host_ = nullptr;
    connected_ = false;
  }

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::vector<Event> pending_;
};

}  // namespace

std::unique_ptr<ClientTransport> makeUdpTransport() { return std::make_unique<UdpTransport>(); }

// The server ------------------------------------------------------------------

// ENet visits every peer slot of its host on each pass, connected or not,
// so a host with thousands of idle slots pays for them on every message.
// The host allocates kPeerSlots, but passes cover only the first
// `host->peerCount`. ENet hands out the lowest free slot and reads up to 256
// datagrams at a time, so the window doubles whenever fewer than 256 slots
// are left free above the highest one taken (a burst of connections then
// still finds room; one that does not is retried by the client's ENet a
// moment later), and halves, checked once a second, when that leaves the
// headroom free.
constexpr size_t kPeerSlots = 4095;  // ENet's limit per host
constexpr size_t kSmallestWindow = 512;
constexpr size_t kBurst = 256;
// Each pass also visits every connected peer, so passes are spaced by this
// much per connected peer: nothing for a few players, 0.6 ms for 4,000, when
// one pass carries some seventy messages rather than one or two. (Spaced by
// 1 ms there, a relayed state waited some 40 % longer; the shorter spacing
// costs a half-loaded server about a tenth more of its core in passes.)
constexpr double kPaceSecondsPerPeer = 150e-9;

// One ENet host takes at most 4,095 peers: a server that may hold more
// listens on several ports, one host each, all feeding the one core (a
// player on any port meets the others in any room).
struct UdpRoomServer::Impl {
  struct Host {
    ENetHost* host = nullptr;
    double lastShrinkCheck = 0;
  };
  std::vector<Host> hosts;
  double lastPass = 0;
  std::unique_ptr<RoomServerCore> core;
  std::unordered_map<PeerId, ENetPeer*> peers;
  PeerId next = 1;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }

  static PeerId idOf(ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }

  static bool readable(ENetHost* host) {
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &wait, 0) == 0 && (wait & ENET_SOCKET_WAIT_RECEIVE);
  }
  // Until one of the sockets has something, or the time is up.
  void wait(int timeoutMs) const {
    std::vector<pollfd> fds;
    for (const Host& h : hosts) fds.push_back(pollfd{h.host->socket, POLLIN, 0});
    poll(fds.data(), fds.size(), timeoutMs);
  }
  static bool slotFree(ENetHost* host, size_t i) { return host->peers[i].state == ENET_PEER_STATE_DISCONNECTED; }
  // One read from a socket: a pass over its peers, up to 256 datagrams,
  // another pass; the first event, if any, in `ev`.
  static int read(ENetHost* host, ENetEvent& ev, int timeoutMs) {
    size_t& window = host->peerCount;
    if (window < kPeerSlots && !slotFree(host, window - kBurst)) window = std::min(window * 2, kPeerSlots);
    // The server limits no one's bandwidth, and every peer learnt so when it
    // connected; left set, ENet would send each connected peer a reliable
    // "no limit" notice, all at once, a second after anyone came or went.
    host->recalculateBandwidthLimits = 0;
    return enet_host_service(host, &ev, static_cast<enet_uint32>(timeoutMs));
  }
  void shrinkWindow(Host& h) {
    size_t& window = h.host->peerCount;
    if (now() - h.lastShrinkCheck < 1 || window <= kSmallestWindow) return;
    h.lastShrinkCheck = now();
    // Shrink only as far as keeps the headroom, or the next pass grows it back.
    for (size_t i = window / 2 - kBurst; i < window; ++i)
      if (!slotFree(h.host, i)) return;
    window /= 2;
  }
  size_t connectedPeers() const {
    size_t n = 0;
    for (const Host& h : hosts) n += h.host->connectedPeers;
    return n;
  }
  void handle(ENetEvent& ev);
};

UdpRoomServer::UdpRoomServer(ServerConfig config, RoomServerCore::LogFn log) : impl_(std::make_unique<Impl>()) {
  Impl* im = impl_.get();
  impl_->core = std::make_unique<RoomServerCore>(
      config,
      [im](PeerId peer, std::span<const uint8_t> bytes, bool reliable) {
        auto it = im->peers.find(peer);
        if (it == im->peers.end()) return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) enet_packet_destroy(packet);
      },
      [im](PeerId peer) {
        auto it = im->peers.find(peer);
        if (it == im->peers.end()) return;
        // 1: the server ended it. Whatever the peer sends meanwhile is ignored.
        enet_peer_disconnect_later(it->second, 1);
        it->second->data = nullptr;
        im->peers.erase(it);
      },
      std::move(log));
}

UdpRoomServer::~UdpRoomServer() { shutdown(); }

RoomServerCore& UdpRoomServer::core() { return *impl_->core; }

bool UdpRoomServer::listen(const std::string& host, uint16_t port, std::string& error, int ports) {
  if (!detail::startEnet()) {
    error = "ENet did not start";
    return false;
  }
  ENetAddress address;
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    error = "cannot resolve " + host;
    return false;
  }
  for (int i = 0; i < ports; ++i) {
    address.port = port == 0 ? 0 : static_cast<uint16_t>(port + i);
    ENetHost* h = port != 0 && port + i > 65535 ? nullptr : enet_host_create(&address, kPeerSlots, 2, 0, 0);
    if (!h) {
      error = "cannot listen on " + host + ":" + std::to_string(port + i) + " (in use?)";
      shutdown();
      return false;
    }
    // Far beyond the largest message; what lies between is refused with a log line.
    h->maximumPacketSize = 64 * 1024;
    // Thousands of peers send in bursts: a small socket buffer drops datagrams,
    // and each drop costs a resend a round trip later. (The system caps it.)
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
    h->peerCount = kSmallestWindow;
    impl_->hosts.push_back(Impl::Host{h, 0});
  }
  return true;
}

uint16_t UdpRoomServer::port() const { return impl_->hosts.empty() ? 0 : impl_->hosts.front().host->address.port; }

std::vector<uint16_t> UdpRoomServer::ports() const {
  std::vector<uint16_t> out;
  for (const auto& h : impl_->hosts) out.push_back(h.host->address.port);
  return out;
}

void UdpRoomServer::Impl::handle(ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = next++;
      ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      peers[id] = ev.peer;
      enet_peer_timeout(ev.peer, 0, kLiveTimeoutMinMs, kLiveTimeoutMaxMs);
      // ENet pings a peer it has had no acknowledgement from for a while,
      // which in a race of unreliable car states is every peer; spread
      // over a second, thousands of peers that came at once (a server
      // restart) do not all ping, and get answered, in the same moment.
      enet_peer_ping_interval(ev.peer, 1000 + static_cast<enet_uint32>(id * 389 % 1000));
      // ENet drops unreliable packets to a peer whose round trip grows, as
      // it does for every peer when the server is busy; a car state is
      // small and comes at a fixed rate, so the server relays every one.
      enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
      char ip[64] = "?";
      enet_address_get_host_ip(&ev.peer->address, ip, sizeof ip);
      core->connected(id, std::string(ip) + ":" + std::to_string(ev.peer->address.port));
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      if (ev.peer->data)
        core->received(idOf(ev.peer), std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength), now(),
                       ev.channelID == kReliableChannel);
      enet_packet_destroy(ev.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      if (ev.peer->data) {
        PeerId id = idOf(ev.peer);
        peers.erase(id);
        ev.peer->data = nullptr;
        core->disconnected(id);
      }
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void UdpRoomServer::service(int timeoutMs, int maxEvents) {
  Impl& im = *impl_;
  if (im.hosts.empty()) return;
  const double wait = im.lastPass + static_cast<double>(im.connectedPeers()) * kPaceSecondsPerPeer - im.now();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, timeoutMs * 1e-3)));
  im.lastPass = im.now();
  // One port waits in ENet itself, as it always has; several wait together.
  if (im.hosts.size() > 1) im.wait(timeoutMs);
  ENetEvent ev;
  int handled = 0;
  for (Impl::Host& h : im.hosts) {
    // The events of a read are taken without another pass, and the socket is
    // read again only while it has more.
    int got = Impl::read(h.host, ev, im.hosts.size() > 1 ? 0 : timeoutMs);
    while (got > 0) {
      im.handle(ev);
      // Taking the next event takes it out of ENet: stop before, not after.
      if (++handled >= maxEvents) break;
      got = enet_host_check_events(h.host, &ev);
      if (got == 0 && Impl::readable(h.host)) got = Impl::read(h.host, ev, 0);
    }
    if (handled >= maxEvents) break;
  }
  im.core->pump(im.now());
  im.core->flush();
  for (Impl::Host& h : im.hosts) {
    enet_host_flush(h.host);
    im.shrinkWindow(h);
  }
}

void UdpRoomServer::shutdown() {
  Impl& im = *impl_;
  for (auto& [id, peer] : im.peers) enet_peer_disconnect_now(peer, 1);
  im.peers.clear();
  for (Impl::Host& h : im.hosts) {
    enet_host_flush(h.host);
    h.host->peerCount = kPeerSlots;  // so that every slot is reset
    enet_host_destroy(h.host);
  }
  im.hosts.clear();
}

}  // namespace platform
