// kxserver: the room server for online play.
//
//   kxserver [--port N] [--ports COUNT] [--host ADDRESS] [--rate MESSAGES_PER_SECOND] [--burst MESSAGES] [--quiet]
//            [--directory redis://HOST:PORT --public-address HOST:PORT [--directory-password-file FILE]]
//
// Alone it is the whole lobby. With --directory, several servers share one
// lobby through Redis: each lists its rooms there and sends a player who
// joins a room held elsewhere on to that server. Redis's password comes from
// a file or KX_DIRECTORY_PASSWORD, never from the command line, and is never printed.
// Listens on UDP (default 0.0.0.0:5055; port 0 picks a free one). Prints
// "kxserver listening on HOST:PORT" once it is ready, then one line per
// connection, room event and refused message. Stops on SIGINT or SIGTERM.
// One port takes up to 4,095 players; --ports listens on more, one lobby.

#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/core/command_line.h"
#include "platform/directory/redis_directory.h"
#include "platform/net/udp_server.h"

namespace {

// Parses the command line, opens a UDP room server and services it until a signal arrives. The
// signal handler only sets this flag; the loop in main reads it between service calls, so the
// shutdown runs as ordinary code and not inside the handler.
volatile std::sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string host = "0.0.0.0";
  uint16_t port = 5055;
  long rate = 0, burst = 0;
  bool quiet = false;
  std::string directory, publicAddress;
  platform::ServerConfig config;
  // One row per option.
  platform::CommandLine cli("kxserver", KX_VERSION, "the room server for online play (UDP).");
  cli.whole("--port", "N", "the UDP port (default 5055; 0 picks a free one)", port, uint16_t{0}, uint16_t{65535});
  long ports = 1;
  cli.whole("--ports", "COUNT",
            "listen on COUNT ports from --port on (--port 0: COUNT free ones), one\n"
            "lobby on all of them; each takes up to 4,095 players (default 1)",
            ports, 1L, 64L);
  cli.text("--host", "ADDRESS",
           "the address to listen on (default 0.0.0.0, every address, so that\n"
           "players on other machines can join; 127.0.0.1: this machine only)",
           host);
  cli.whole("--rate", "MESSAGES_PER_SECOND",
            "the messages a second each client may send (default " + std::to_string(std::lround(config.messagesPerSecond)) +
                "; 0: no limit)",
            rate, 0L, 1000000L);
  cli.whole("--burst", "MESSAGES",
            "the messages a client may send at once (default " + std::to_string(std::lround(config.burstMessages)) + ")",
            burst, 1L, 1000000L);
  cli.flag("--quiet", "print only warnings and errors", quiet);
  cli.text("--directory", "redis://HOST:PORT",
           "share one lobby with the other servers that use this Redis\n"
           "(default: none, this server is the whole lobby)",
           directory);
  cli.text("--public-address", "HOST:PORT", "where players reach this server (needed with --directory)", publicAddress);
  std::string passwordFile;
  cli.text("--directory-password-file", "FILE",
           "Redis's password: the first line of FILE (default: KX_DIRECTORY_PASSWORD\n"
           "from the environment, or none)",
           passwordFile);
  long spread = config.spreadMargin;
  cli.whole("--spread", "PLAYERS",
            "with --directory: make a new room on the least busy server when it has\n"
            "this many players fewer than this one (default " + std::to_string(config.spreadMargin) + ")",
            spread, 1L, 1000000L);
  switch (cli.parse(argc, argv, std::cout, std::cerr)) {
    case platform::CommandLine::Parsed::Help:
    case platform::CommandLine::Parsed::Version: return 0;
    case platform::CommandLine::Parsed::Error: return 2;
    case platform::CommandLine::Parsed::Run: break;
  }
  if (port != 0 && port + ports - 1 > 65535) {
    std::fprintf(stderr, "kxserver: --ports: %ld ports from %u run past 65535\n", ports, static_cast<unsigned>(port));
    return 2;
  }
  if (cli.given("--rate")) config.messagesPerSecond = static_cast<double>(rate);
  if (cli.given("--burst")) config.burstMessages = static_cast<double>(burst);
  config.spreadMargin = static_cast<int>(spread);

  auto log = [quiet](platform::LogLevel level, const std::string& text) {
    if (quiet && level == platform::LogLevel::Info) return;
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::gmtime(&t));
    const char* tag = level == platform::LogLevel::Error ? " error:" : level == platform::LogLevel::Warning ? " warning:" : "";
    std::printf("%s%s %s\n", stamp, tag, text.c_str());
    std::fflush(stdout);
  };

  platform::UdpRoomServer server(config, log);
  std::string error;
  if (!server.listen(host, port, error, static_cast<int>(ports))) {
    std::fprintf(stderr, "kxserver: %s\n", error.c_str());
    return 1;
  }
  if (!directory.empty()) {
    platform::NetworkSettings redis;
    const std::string scheme = "redis://";
    if (directory.rfind(scheme, 0) != 0 || !redis.parseAddress(directory.substr(scheme.size()))) {
      std::fprintf(stderr, "kxserver: --directory: %s is not redis://HOST:PORT\n", directory.c_str());
      return 2;
    }
    // Port 0 (tests): the port it picked.
    if (publicAddress.size() > 2 && publicAddress.compare(publicAddress.size() - 2, 2, ":0") == 0)
      publicAddress = publicAddress.substr(0, publicAddress.size() - 1) + std::to_string(server.port());
    std::string password;
    if (!passwordFile.empty()) {
      std::ifstream in(passwordFile);
      std::getline(in, password);
      if (!password.empty() && password.back() == '\r') password.pop_back();
      if (password.empty()) {
        std::fprintf(stderr, "kxserver: --directory-password-file: %s has no password on its first line (or cannot be read)\n",
                     passwordFile.c_str());
        return 2;
      }
      struct stat file {};
      if (stat(passwordFile.c_str(), &file) == 0 && (file.st_mode & 077) != 0)
        std::fprintf(stderr, "kxserver: warning: %s can be read by other users of this machine (chmod 600 it)\n",
                     passwordFile.c_str());
    } else if (const char* given = std::getenv("KX_DIRECTORY_PASSWORD")) {
      password = given;
    }
    auto shared = platform::makeRedisDirectory(redis.serverHost, redis.serverPort, publicAddress, password, error);
    if (!shared) {
      std::fprintf(stderr, "kxserver: %s\n", error.c_str());
      return 2;
    }
    server.core().setDirectory(std::move(shared));
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // Players sent on from other servers come to the first port (the public address).
  std::string more;
  for (uint16_t p : server.ports())
    if (p != server.port()) more += (more.empty() ? ", also on ports " : ", ") + std::to_string(p);
  std::printf("kxserver listening on %s:%u%s\n", host.c_str(), static_cast<unsigned>(server.port()), more.c_str());
  std::fflush(stdout);
  // A shared lobby's notes and nickname answers wait for the next pass: keep
  // passes short, and shortest while a player waits on one. (Every pass
  // costs a busy server a look over all its peers.)
  const int passMs = directory.empty() ? 50 : 5;
  while (!stopping) server.service(server.core().awaitingDirectory() ? 1 : passMs);
  server.shutdown();
  std::printf("kxserver stopped\n");
  return 0;
}
