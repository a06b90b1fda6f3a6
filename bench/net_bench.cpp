// The room server on loopback UDP against raw ENet, measured in the same run:
//
// - RawEnetPingPong: a bare ENet echo server and client, one reliable
//   packet there and back: the floor for any round trip.
// - RpcRoundTrip: a remote call to All through kxserver's core (decode,
//   sender stamping, relay, encode) until it comes back to the caller.
//   Target: at most 1.3x the raw ping-pong.
// - ServerCapacity/N: N two-player rooms on one server thread, every client
//   streaming its car's state 30 times a second, as a race does (unreliable,
//   position, rotation and velocity); counts what is relayed, the p99 relay
//   latency (target: 2,000 rooms under 5 ms) and the server thread's share
//   of a core. ServerCapacityCalls/N: the same with reliable remote calls,
//   which cost acknowledgements both ways. The simulated clients are spread
//   over several ENet hosts on other threads.
// - RawUdpRelay/N: the same datagrams relayed by a bare UDP socket, the
//   floor that the kernel alone sets for one core on this machine. Both
//   report per_core_s, what one core relays in a second: their ratio at the
//   load where ServerCapacity's p99 first passes 5 ms is the room server's cost.
// - ScaleOut/S/N: S kxserver processes sharing one lobby through a real
//   redis-server, each pinned to a core of its own and holding N rooms of
//   car states: the p99 relay latency for S = 4 against S = 1 at the same
//   load per core (target: the rooms held under 5 ms scale 3.6x or better),
//   and the directory's traffic (Redis commands and bytes per room per second).
//   The simulated players must not take the servers' cores: KX_SERVER_CORES
//   and KX_CLIENT_CORES (lists such as "0-3" or "4,5,6,7") pin server i to
//   the i-th server core and its players' threads to the i-th client core
//   (Redis to the client cores), so that S servers run on S + S cores. It
//   reports how busy the servers' and the players' cores were. The players
//   stream for a second before the clock starts, while the lobby's listings
//   settle. One ENet host takes at most 4,095 peers: past 2,000 rooms each
//   server listens on a port more (--ports) and the players spread over them.
// - ScaleOutHeld: the figure: the most rooms held at p99 under 5 ms by one
//   server and by four (a sweep of ScaleOut runs), and their ratio.
// - CrossServerJoin: a player of one server joins a room held by another
//   (the seat request through Redis, the reconnect, the seat taken). Target:
//   p99 under 50 ms on loopback.

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/redis_process.h"
#include "platform/net/server_process.h"
#include "platform/net/udp_server.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

void startEnet() {
  static bool started = [] {
    enet_initialize();
    return true;
  }();
  (void)started;
}

int64_t threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Runs a room server on its own thread, on a free port. `cpuMicros` is the
// thread's CPU time so far: it sleeps in the socket wait when it has nothing to do.
struct ServerThread {
  std::atomic<bool> stop{false};
  std::atomic<uint16_t> port{0};
  std::atomic<int64_t> cpuMicros{0};
  std::thread thread;
  explicit ServerThread(ServerConfig config = {}) {
    thread = std::thread([this, config] {
      UdpRoomServer server(config, [](LogLevel, const std::string&) {});
      std::string error;
      if (!server.listen("127.0.0.1", 0, error)) return;
      port = server.port();
      while (!stop) {
        server.service(1);
        cpuMicros = threadCpuMicros();
      }
    });
    while (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ServerThread() {
    stop = true;
    thread.join();
  }
};

ENetPeer* connectTo(ENetHost* host, uint16_t port) {
  ENetAddress a;
  enet_address_set_host(&a, "127.0.0.1");
  a.port = port;
  ENetPeer* peer = enet_host_connect(host, &a, 2, 0);
  ENetEvent ev;
  while (enet_host_service(host, &ev, 100) >= 0)
    if (ev.type == ENET_EVENT_TYPE_CONNECT) break;
  return peer;
}

void sendBytes(ENetPeer* peer, const std::vector<uint8_t>& bytes) {
  enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

// Waits for one packet and returns it (busy polling, as a game frame loop
// would); empty when the connection ends.
std::vector<uint8_t> receive(ENetHost* host) {
  ENetEvent ev;
  for (;;) {
    if (enet_host_service(host, &ev, 0) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) return {};
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      std::vector<uint8_t> out(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      return out;
    }
  }
}

wire::Message rpcMessage(int32_t arg, RpcTarget target) {
  wire::Message m;
  m.kind = wire::MsgKind::Rpc;
  m.viewId = 7;
  m.target = static_cast<uint8_t>(target);
  m.name = "NetworkPlayerSpawnedRPC";
  m.arg = arg;
  return m;
}

// A car's state as the race streams it: the send time (µs), then position,
// rotation and velocity.
wire::Message carState(int32_t actor, int32_t sentMicros) {
  wire::Message m;
  m.kind = wire::MsgKind::ViewState;
  m.viewId = wire::kFirstNetworkedView + actor * wire::kViewsPerActor;
  m.actor = actor;
  m.values = {sentMicros, 1.f, 0.5f, 20.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 25.f};
  return m;
}

void BM_RawEnetPingPong(benchmark::State& state) {
  startEnet();
  std::atomic<bool> stop{false};
  std::atomic<uint16_t> port{0};
  std::thread echo([&] {
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = 0;
    ENetHost* host = enet_host_create(&a, 4, 2, 0, 0);
    port = host->address.port;
    ENetEvent ev;
    while (!stop) {
      while (enet_host_service(host, &ev, 1) > 0) {
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        enet_peer_send(ev.peer, 0, enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
        enet_packet_destroy(ev.packet);
        enet_host_flush(host);
      }
    }
    enet_host_destroy(host);
  });
  while (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = connectTo(client, port);
  // The same size as the call below, so only the server's work differs.
  std::vector<uint8_t> payload = wire::encode(rpcMessage(1001, RpcTarget::All));
  for (auto _ : state) {
    sendBytes(peer, payload);
    enet_host_flush(client);
    if (receive(client).empty()) return state.SkipWithError("the echo server ended the connection");
  }
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
  stop = true;
  echo.join();
}
BENCHMARK(BM_RawEnetPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RpcRoundTrip(benchmark::State& state) {
  startEnet();
  // One caller sending as fast as it can is far over the per-client limit.
  ServerConfig config;
  config.messagesPerSecond = 0;
  ServerThread server(config);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = connectTo(client, server.port);
  wire::Message hello;
  hello.kind = wire::MsgKind::Hello;
  hello.text = "Bench";
  sendBytes(peer, wire::encode(hello));
  wire::Message create;
  create.kind = wire::MsgKind::CreateRoom;
  create.name = "Bench";
  sendBytes(peer, wire::encode(create));
  enet_host_flush(client);
  for (;;) {
    std::vector<uint8_t> got = receive(client);
    if (got.empty()) return state.SkipWithError("the server ended the connection");
    auto d = wire::decode(got);
    if (d.message && d.message->kind == wire::MsgKind::JoinedRoom) break;
  }
  std::vector<uint8_t> call = wire::encode(rpcMessage(1001, RpcTarget::All));
  for (auto _ : state) {
    sendBytes(peer, call);
    enet_host_flush(client);
    for (;;) {
      std::vector<uint8_t> got = receive(client);
      if (got.empty()) return state.SkipWithError("the server ended the connection");
      auto d = wire::decode(got);
      if (d.message && d.message->kind == wire::MsgKind::Rpc) break;
    }
  }
  enet_peer_disconnect_now(peer, 0);
  enet_host_destroy(client);
}
BENCHMARK(BM_RpcRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The kernel's own floor for the capacity benchmark: a plain UDP socket on
// one thread relaying what N rooms' clients send (60 N datagrams a second,
// each the size of a car state) from a sender socket to a receiver socket,
// with nothing of ENet or the game in between. server_busy is that thread's
// share of a core; us_per_relay its CPU time per datagram.
void BM_RawUdpRelay(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const double rate = rooms * 60.0, seconds = 3;
  auto open = [] {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int size = 4 << 20;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    return s;
  };
  auto addressOf = [](int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return a;
  };
  for (auto _ : state) {
    int relay = open(), from = open(), to = open();
    const sockaddr_in relayAt = addressOf(relay), toAt = addressOf(to);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> received{0}, relayed{0}, cpu{0};
    std::thread receiver([&] {
      char buf[2048];
      while (!stop) {
        pollfd p{to, POLLIN, 0};
        if (poll(&p, 1, 10) > 0)
          while (recv(to, buf, sizeof buf, MSG_DONTWAIT) > 0) ++received;
      }
    });
    std::thread relayer([&] {
      char buf[2048];
      const int64_t cpu0 = threadCpuMicros();
      while (!stop) {
        pollfd p{relay, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        for (ssize_t n; (n = recv(relay, buf, sizeof buf, MSG_DONTWAIT)) > 0; ++relayed)
          sendto(relay, buf, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&toAt), sizeof toAt);
      }
      cpu = threadCpuMicros() - cpu0;
    });
    // The sender keeps to the rate in steps of 100 µs, as the simulated clients do.
    std::vector<uint8_t> payload = wire::encode(carState(1, 0));
    const auto start = Clock::now();
    for (int64_t sent = 0;;) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (elapsed >= seconds) break;
      for (; sent < static_cast<int64_t>(elapsed * rate); ++sent)
        sendto(from, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&relayAt), sizeof relayAt);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    relayer.join();
    receiver.join();
    for (int s : {relay, from, to}) close(s);
    state.counters["rooms"] = rooms;
    state.counters["relayed"] = static_cast<double>(received) / (rate * seconds);
    state.counters["server_busy"] = static_cast<double>(cpu) / (seconds * 1e6);
    state.counters["us_per_relay"] = static_cast<double>(cpu) / static_cast<double>(std::max<int64_t>(relayed, 1));
    // What one core relays in a second: the figure to hold the room server against.
    state.counters["per_core_s"] = static_cast<double>(relayed) / (static_cast<double>(std::max<int64_t>(cpu, 1)) / 1e6);
  }
}
BENCHMARK(BM_RawUdpRelay)->Arg(500)->Arg(1000)->Arg(1250)->Arg(1500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A share of the simulated clients on one thread and one ENet host: rooms
// [first, first + count), two clients each. They pair up, each puts its car
// in the room, they wait for the other threads, then each sends its car's
// state (or a call) every 1/30 s to the other: for kWarmUpSeconds first,
// while the lobby settles (the listings of the rooms just made), then
// measured for `seconds`.
//
// Every ENet pass visits all the host's peers, so, as the server does,
// passes are spaced by kPacePerPeer for each (0.5 ms for 2,000 players),
// and each sends what is due and reads what has come in one ENet service
// (two passes). Otherwise the players' own passes, not the server, would
// use up their core first.
constexpr double kWarmUpSeconds = 1;
constexpr double kPacePerPeerMicros = 0.25;
struct Simulated {
  int64_t sent = 0;
  std::vector<int64_t> latencies;  // microseconds
  std::string error;
};

enum class Load { CarStates, Calls };

void simulate(uint16_t port, int first, int count, Load load, double seconds, Clock::time_point start,
              std::atomic<int>& ready, int threads, Simulated& out) {
  const int clients = count * 2;
  ENetHost* host = enet_host_create(nullptr, static_cast<size_t>(clients), 2, 0, 0);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
  ENetAddress a;
  enet_address_set_host(&a, "127.0.0.1");
  a.port = port;
  std::vector<ENetPeer*> peers(static_cast<size_t>(clients), nullptr);
  std::vector<int32_t> actors(static_cast<size_t>(clients), 0);
  auto dial = [&](int i) {
    peers[static_cast<size_t>(i)] = enet_host_connect(host, &a, 2, 0);
    if (peers[static_cast<size_t>(i)]) peers[static_cast<size_t>(i)]->data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
  };
  auto micros = [&] { return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()); };
  auto roomName = [&](int i) { return "R" + std::to_string(first + i / 2); };
  auto indexOf = [&](ENetPeer* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p->data)); };

  ENetEvent ev;
  int seated = 0;  // clients that have seen their partner's car
  std::vector<char> connected(static_cast<size_t>(clients), 0), hosting(static_cast<size_t>(clients), 0);
  // The second of a pair joins once it is greeted and its partner's room exists.
  auto joinWhenReady = [&](int creator) {
    size_t c = static_cast<size_t>(creator);
    if (!hosting[c] || !connected[c + 1]) return;
    hosting[c] = 0;
    wire::Message m;
    m.kind = wire::MsgKind::JoinRoom;
    m.name = roomName(creator);
    sendBytes(peers[c + 1], wire::encode(m));
  };
  bool measuring = false;
  int32_t measureFrom = 0;
  auto measure = [&](int32_t sentMicros) {
    if (sentMicros >= measureFrom) out.latencies.push_back(micros() - sentMicros);
  };
  auto readable = [&] {
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &wait, 0) == 0 && (wait & ENET_SOCKET_WAIT_RECEIVE);
  };
  // Reads the socket up to `reads` times while it has more.
  constexpr int kAll = 1 << 30;
  auto pump = [&](int reads) {
    for (int got = enet_host_service(host, &ev, 0); got > 0;
         got = enet_host_check_events(host, &ev) > 0 ? 1 : --reads > 0 && readable() ? enet_host_service(host, &ev, 0) : 0) {
      int i = indexOf(ev.peer);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT && !measuring) {
        connected[static_cast<size_t>(i)] = 0;
        dial(i);  // a connection attempt lost in the crowd: again
      } else if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        connected[static_cast<size_t>(i)] = 1;
        // Players who came at different times ping the server at different times.
        enet_peer_ping_interval(ev.peer, 500 + static_cast<enet_uint32>((first * 2 + i) * 389 % 500));
        wire::Message m;
        m.kind = wire::MsgKind::Hello;
        sendBytes(ev.peer, wire::encode(m));
        if (i % 2 == 0) {
          m.kind = wire::MsgKind::CreateRoom;
          m.name = roomName(i);
          m.options.maxPlayers = 2;
          sendBytes(ev.peer, wire::encode(m));
        } else {
          joinWhenReady(i - 1);
        }
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        auto d = wire::decode(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        if (!d.message) continue;
        const wire::Message& m = *d.message;
        if (m.kind == wire::MsgKind::JoinedRoom) {
          // In the room: put this client's car in it.
          actors[static_cast<size_t>(i)] = m.actor;
          wire::Message car;
          car.kind = wire::MsgKind::Instantiate;
          car.actor = m.actor;
          car.name = "Car";
          car.ids = {carState(m.actor, 0).viewId};
          sendBytes(ev.peer, wire::encode(car));
          if (i % 2 == 0) {
            hosting[static_cast<size_t>(i)] = 1;
            joinWhenReady(i);
          }
        } else if (m.kind == wire::MsgKind::Instantiate) {
          ++seated;
        } else if (measuring && m.kind == wire::MsgKind::ViewState && !m.values.empty()) {
          if (auto* sent = std::get_if<int32_t>(&m.values.front())) measure(*sent);
        } else if (measuring && m.kind == wire::MsgKind::Rpc) {
          if (auto* sent = std::get_if<int32_t>(&m.arg)) measure(*sent);
        }
      }
    }
  };
  auto deadline = Clock::now() + std::chrono::seconds(60);
  // Connection attempts go out a hundred at a time, so the sockets keep up.
  int dialled = 0;
  while (seated < clients && Clock::now() < deadline) {
    for (int n = 0; n < 100 && dialled < clients; ++n) dial(dialled++);
    pump(kAll);
    enet_host_flush(host);
    // One host stands for many players, whose one-off bandwidth notices to
    // the server would otherwise all go in the same moment.
    host->recalculateBandwidthLimits = 0;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (seated < clients) out.error = "only " + std::to_string(seated) + " of " + std::to_string(clients) + " clients got into rooms";
  ++ready;
  while (ready < threads && Clock::now() < deadline) {
    pump(kAll);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  // Steady state: each client sends every 1/30 s, spread over the period.
  measuring = true;
  const int32_t period = 1000000 / 30;
  std::vector<int32_t> next(static_cast<size_t>(clients));
  for (int i = 0; i < clients; ++i) next[static_cast<size_t>(i)] = micros() + (i * 7919) % period;
  measureFrom = micros() + static_cast<int32_t>(kWarmUpSeconds * 1e6);
  const int32_t end = measureFrom + static_cast<int32_t>(seconds * 1e6);
  out.latencies.reserve(static_cast<size_t>(clients * 31 * seconds));
  const int32_t pace = std::max(100, static_cast<int32_t>(clients * kPacePerPeerMicros));
  for (int32_t pass = micros(); pass < end; pass = micros()) {
    int32_t now = pass;
    for (int i = 0; i < clients; ++i) {
      if (next[static_cast<size_t>(i)] > now) continue;
      next[static_cast<size_t>(i)] += period;
      ENetPeer* peer = peers[static_cast<size_t>(i)];
      // Counted as measured ones are: by the time they were sent.
      const int32_t stamp = micros();
      if (load == Load::Calls) {
        sendBytes(peer, wire::encode(rpcMessage(stamp, RpcTarget::Others)));
      } else {
        std::vector<uint8_t> bytes = wire::encode(carState(actors[static_cast<size_t>(i)], stamp));
        enet_peer_send(peer, 1, enet_packet_create(bytes.data(), bytes.size(), 0));
      }
      if (stamp >= measureFrom) ++out.sent;
    }
    // The read's first pass sends them; what came meanwhile waits for the next.
    pump(1);
    host->recalculateBandwidthLimits = 0;
    std::this_thread::sleep_for(std::chrono::microseconds(std::max(0, pass + pace - micros())));
  }
  auto drainUntil = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < drainUntil) pump(kAll);
  for (auto* p : peers) enet_peer_disconnect_now(p, 0);
  enet_host_flush(host);
  enet_host_destroy(host);
}

void serverCapacity(benchmark::State& state, Load load) {
  startEnet();
  const int rooms = static_cast<int>(state.range(0));
  // The clients are spread over threads so that the server, not the
  // simulation, is what saturates.
  const int threads = 8;
  const double seconds = 3;
  ServerConfig config;
  config.maxRooms = static_cast<size_t>(rooms) + 1;
  for (auto _ : state) {
    ServerThread server(config);
    std::atomic<int> ready{0};
    std::vector<Simulated> results(threads);
    std::vector<std::thread> workers;
    const auto start = Clock::now();
    for (int t = 0; t < threads; ++t) {
      int first = rooms * t / threads, last = rooms * (t + 1) / threads;
      workers.emplace_back(simulate, server.port.load(), first, last - first, load, seconds, start, std::ref(ready), threads,
                           std::ref(results[static_cast<size_t>(t)]));
    }
    // The server's share of one core while the clients send.
    while (ready < threads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    const int64_t cpuBefore = server.cpuMicros;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double busy = static_cast<double>(server.cpuMicros - cpuBefore) / (seconds * 1e6);
    for (auto& w : workers) w.join();
    int64_t sent = 0;
    std::vector<int64_t> latencies;
    for (auto& r : results) {
      if (!r.error.empty()) state.SkipWithError(r.error.c_str());
      sent += r.sent;
      latencies.insert(latencies.end(), r.latencies.begin(), r.latencies.end());
    }
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double q) {
      return latencies.empty() ? 0.0 : static_cast<double>(latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]) / 1000.0;
    };
    state.counters["rooms"] = rooms;
    state.counters["sent/s"] = static_cast<double>(sent) / seconds;
    state.counters["relayed"] = static_cast<double>(latencies.size()) / static_cast<double>(std::max<int64_t>(sent, 1));
    state.counters["p50_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["server_busy"] = busy;
    // Relayed states (or calls) per second of the server thread's CPU, beside RawUdpRelay's.
    state.counters["per_core_s"] = static_cast<double>(latencies.size()) / seconds / std::max(busy, 1e-6);
  }
}

void BM_ServerCapacity(benchmark::State& state) { serverCapacity(state, Load::CarStates); }
void BM_ServerCapacityCalls(benchmark::State& state) { serverCapacity(state, Load::Calls); }
BENCHMARK(BM_ServerCapacity)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(1250)->Arg(1500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerCapacityCalls)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(1250)->Arg(1500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cores from a list such as "0-3" or "4,5,6,7" in the environment; empty when unset.
std::vector<int> coresFrom(const char* variable) {
  std::vector<int> cores;
  const char* text = std::getenv(variable);
  for (const char* at = text; at && *at;) {
    char* end = nullptr;
    const long first = std::strtol(at, &end, 10);
    if (end == at) break;
    long last = first;
    if (*end == '-') last = std::strtol(end + 1, &end, 10);
    for (long c = first; c <= last; ++c) cores.push_back(static_cast<int>(c));
    at = *end == ',' ? end + 1 : end;
  }
  return cores;
}

// The calling thread on these cores (all of them when the list is empty);
// processes it starts keep them.
void pinTo(const std::vector<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cores.empty())
    for (int c = 0; c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
  for (int c : cores) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

// The room servers of one shared lobby, each started pinned to a core of
// KX_SERVER_CORES (default: the first ones) and listening on `ports` ports.
// Each room's players are on the server that holds it: new rooms are not
// passed to quieter servers.
std::vector<std::unique_ptr<net_test::ServerProcess>> sharedServers(const net_test::RedisProcess& redis, int count, int ports = 1) {
  std::vector<int> cores = coresFrom("KX_SERVER_CORES");
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  std::vector<std::unique_ptr<net_test::ServerProcess>> out;
  for (int i = 0; i < count; ++i) {
    pinTo({cores.empty() ? i % CPU_COUNT(&all) : cores[static_cast<size_t>(i) % cores.size()]});
    out.push_back(std::make_unique<net_test::ServerProcess>(std::vector<std::string>{
        "--quiet", "--rate", "0", "--spread", "1000000", "--ports", std::to_string(ports), "--directory", redis.url(),
        "--public-address", "127.0.0.1:0"}));
    sched_setaffinity(0, sizeof all, &all);
  }
  return out;
}

// The CPU seconds a process has used so far.
double cpuSeconds(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char buffer[1024];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  // After the name in parentheses: state is field 3, utime and stime fields 14 and 15.
  const char* at = std::strrchr(buffer, ')');
  unsigned long utime = 0, stime = 0;
  if (!at || std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return 0;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A number from the server's INFO (total_commands_processed, total_net_input_bytes, ...).
double redisStat(const net_test::RedisProcess& redis, const std::string& name) {
  std::string command = "redis-cli -p " + std::to_string(redis.port()) + " info stats 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  char line[256];
  double value = 0;
  while (std::fgets(line, sizeof line, pipe))
    if (std::strncmp(line, name.c_str(), name.size()) == 0 && line[name.size()] == ':') value = std::atof(line + name.size() + 1);
  pclose(pipe);
  return value;
}

// One run of S servers holding N rooms each: what it measured, or why not.
struct ScaleRun {
  std::string error;
  double p50 = 0, p99 = 0, relayed = 0, serverBusy = 0, clientBusy = 0, commands = 0, bytes = 0;
};

double percentile(std::vector<int64_t>& micros, double q) {
  if (micros.empty()) return 0;
  std::sort(micros.begin(), micros.end());
  return static_cast<double>(micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]) / 1000.0;
}

ScaleRun scaleOut(int servers, int roomsEach) {
  startEnet();
  // A port (an ENet host) for every 2,000 rooms' players, on the servers and
  // on the players' side alike; each port's players on a thread, at least two.
  const int ports = (roomsEach + 1999) / 2000;
  const int threadsEach = std::max(2, ports);
  const double seconds = 3;
  const std::vector<int> clientCores = coresFrom("KX_CLIENT_CORES");
  ScaleRun run;
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  // Redis beside the players, away from the servers.
  pinTo(clientCores);
  net_test::RedisProcess redis;
  sched_setaffinity(0, sizeof all, &all);
  auto processes = sharedServers(redis, servers, ports);
  for (auto& p : processes)
    if (p->ports().size() != static_cast<size_t>(ports)) {
      run.error = "a server did not start on " + std::to_string(ports) + " ports: " + p->output();
      return run;
    }
  std::atomic<int> ready{0};
  const int threads = servers * threadsEach;
  std::vector<Simulated> results(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  const auto start = Clock::now();
  for (int t = 0; t < threads; ++t) {
    const int server = t / threadsEach, part = t % threadsEach;
    // Room names stay unique over the lobby: R0.. on the first server, then on.
    int first = server * roomsEach + roomsEach * part / threadsEach;
    int last = server * roomsEach + roomsEach * (part + 1) / threadsEach;
    const uint16_t port = processes[static_cast<size_t>(server)]->ports()[static_cast<size_t>(part % ports)];
    workers.emplace_back([&, port, first, last, t, server] {
      if (!clientCores.empty()) pinTo({clientCores[static_cast<size_t>(server) % clientCores.size()]});
      simulate(port, first, last - first, Load::CarStates, seconds, start, ready, threads, results[static_cast<size_t>(t)]);
    });
  }
  while (ready < threads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
  auto serversCpu = [&] {
    double sum = 0;
    for (auto& p : processes) sum += cpuSeconds(p->pid());
    return sum;
  };
  const double serversBefore = serversCpu(), clientsBefore = cpuSeconds(getpid());
  const double commandsBefore = redisStat(redis, "total_commands_processed");
  const double bytesBefore = redisStat(redis, "total_net_input_bytes") + redisStat(redis, "total_net_output_bytes");
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double rooms = static_cast<double>(servers * roomsEach);
  // Measured while the races run (the lobby is quiet): heartbeats and listing reads.
  run.commands = (redisStat(redis, "total_commands_processed") - commandsBefore) / (rooms * seconds);
  run.bytes = (redisStat(redis, "total_net_input_bytes") + redisStat(redis, "total_net_output_bytes") - bytesBefore) / (rooms * seconds);
  // Shares of one core, per server and per server's players.
  run.serverBusy = (serversCpu() - serversBefore) / (seconds * servers);
  run.clientBusy = (cpuSeconds(getpid()) - clientsBefore) / (seconds * servers);
  for (auto& w : workers) w.join();
  int64_t sent = 0;
  std::vector<int64_t> latencies;
  for (auto& r : results) {
    if (!r.error.empty()) run.error = r.error;
    sent += r.sent;
    latencies.insert(latencies.end(), r.latencies.begin(), r.latencies.end());
  }
  run.relayed = static_cast<double>(latencies.size()) / static_cast<double>(std::max<int64_t>(sent, 1));
  run.p50 = percentile(latencies, 0.5);
  run.p99 = percentile(latencies, 0.99);
  return run;
}

void BM_ScaleOut(benchmark::State& state) {
  if (!net_test::RedisProcess::available()) return state.SkipWithError("redis-server is not installed");
  const int servers = static_cast<int>(state.range(0));
  const int roomsEach = static_cast<int>(state.range(1));
  for (auto _ : state) {
    const ScaleRun run = scaleOut(servers, roomsEach);
    if (!run.error.empty()) state.SkipWithError(run.error.c_str());
    state.counters["rooms"] = servers * roomsEach;
    state.counters["relayed"] = run.relayed;
    state.counters["p50_ms"] = run.p50;
    state.counters["p99_ms"] = run.p99;
    state.counters["server_busy"] = run.serverBusy;
    state.counters["client_busy"] = run.clientBusy;
    state.counters["redis_cmds/room/s"] = run.commands;
    state.counters["redis_bytes/room/s"] = run.bytes;
  }
}
BENCHMARK(BM_ScaleOut)
    ->Args({1, 100})->Args({4, 100})
    ->Args({1, 500})->Args({4, 500})
    ->Args({1, 1000})->Args({4, 1000})
    ->Args({1, 1500})->Args({4, 1500})
    ->Args({1, 2000})->Args({4, 2000})
    ->Args({1, 2500})->Args({4, 2500})
    ->Args({1, 3000})->Args({4, 3000})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scale-out figure itself: for one server and for four, the most rooms
// per server held with every state relayed and p99 under 5 ms, found by
// raising the load in steps of 250 rooms per server until a load misses, then
// halving the step between the last held and the first missed load twice.
// One and four servers take their turns at each step, so that both see the
// machine as it is over the same minutes. Other work on the machine only
// ever adds latency, so a run that holds has held; a run that misses is run
// twice more, and the load is held when both of those hold (two of three).
// rooms_1 and rooms_4 are the lobby's rooms; ratio = rooms_4 / rooms_1.
bool holds(int servers, int roomsEach) {
  auto once = [&] {
    const ScaleRun run = scaleOut(servers, roomsEach);
    std::fprintf(stderr, "  %d server(s) x %d rooms: p99 %.2f ms, relayed %.4f, servers %.2f busy, players %.2f busy%s%s\n", servers,
                 roomsEach, run.p99, run.relayed, run.serverBusy, run.clientBusy, run.error.empty() ? "" : ": ", run.error.c_str());
    return run.error.empty() && run.relayed > 0.999 && run.p99 < 5.0;
  };
  return once() || (once() && once());
}

void BM_ScaleOutHeld(benchmark::State& state) {
  if (!net_test::RedisProcess::available()) return state.SkipWithError("redis-server is not installed");
  for (auto _ : state) {
    struct Search {
      int servers;
      int held = 0;
      bool rising = true;
    };
    std::vector<Search> searches{{1}, {4}};
    for (int load = 1000; searches[0].rising || searches[1].rising; load += 250)
      for (Search& s : searches)
        if (s.rising && holds(s.servers, load)) s.held = load;
        else s.rising = false;
    if (searches[0].held == 0 || searches[1].held == 0) return state.SkipWithError("a server does not hold 1,000 rooms here");
    for (int step = 125; step >= 62; step /= 2)
      for (Search& s : searches)
        if (holds(s.servers, s.held + step)) s.held += step;
    const int one = searches[0].held, four = 4 * searches[1].held;
    state.counters["rooms_1"] = one;
    state.counters["rooms_4"] = four;
    state.counters["ratio"] = static_cast<double>(four) / one;
  }
}
BENCHMARK(BM_ScaleOutHeld)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CrossServerJoin(benchmark::State& state) {
  if (!net_test::RedisProcess::available()) return state.SkipWithError("redis-server is not installed");
  net_test::RedisProcess redis;
  auto processes = sharedServers(redis, 2);
  auto hello = [](net_test::RawClient& c, const std::string& nick) {
    wire::Message h;
    h.kind = wire::MsgKind::Hello;
    h.text = nick;
    c.send(h);
    return c.await(wire::MsgKind::Welcome).has_value();
  };
  // Rooms on the first server, one per join, listed on the second before the clock starts.
  const int joins = 40;
  std::vector<std::unique_ptr<net_test::RawClient>> hosts;
  for (int i = 0; i < joins; ++i) {
    hosts.push_back(std::make_unique<net_test::RawClient>(processes[0]->port()));
    hello(*hosts.back(), "Host" + std::to_string(i));
    wire::Message create;
    create.kind = wire::MsgKind::CreateRoom;
    create.name = "J" + std::to_string(i);
    create.options.maxPlayers = 2;
    hosts.back()->send(create);
  }
  const auto listed = Clock::now() + std::chrono::milliseconds(800);
  while (Clock::now() < listed) {
    for (auto& h : hosts) h->pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<double> millis;
  int next = 0;
  for (auto _ : state) {
    if (next >= joins) break;
    for (auto& h : hosts) h->pump();  // the rooms' hosts stay connected
    const std::string nick = "Guest" + std::to_string(next);
    const auto t0 = Clock::now();
    net_test::RawClient here(processes[1]->port());
    hello(here, nick);
    wire::Message join;
    join.kind = wire::MsgKind::JoinRoom;
    join.name = "J" + std::to_string(next++);
    join.text = nick;
    here.send(join);
    auto redirect = here.await(wire::MsgKind::Redirect, 2);
    if (!redirect) {
      auto refused = here.await(wire::MsgKind::Error, 0);
      return state.SkipWithError(("no Redirect: " + (refused ? refused->text : std::string("no answer"))).c_str());
    }
    net_test::RawClient there(processes[0]->port());
    hello(there, nick);
    wire::Message claim;
    claim.kind = wire::MsgKind::ClaimSeat;
    claim.name = redirect->name;
    claim.text = redirect->text;
    there.send(claim);
    if (!there.await(wire::MsgKind::JoinedRoom, 2)) {
      auto refused = there.await(wire::MsgKind::Error, 0);
      return state.SkipWithError(("the seat was not taken: " + (refused ? refused->text : std::string("no answer"))).c_str());
    }
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(millis.begin(), millis.end());
  if (millis.empty()) return;
  state.counters["p50_ms"] = millis[millis.size() / 2];
  state.counters["p99_ms"] = millis[static_cast<size_t>(0.99 * static_cast<double>(millis.size() - 1))];
}
BENCHMARK(BM_CrossServerJoin)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
