// kxserver: the room server for online play.
//
//   kxserver [--port N] [--host ADDRESS] [--rate MESSAGES_PER_SECOND] [--burst MESSAGES] [--quiet]
//
// Listens on UDP (default 0.0.0.0:5055; port 0 picks a free one). Prints
// "kxserver listening on HOST:PORT" once it is ready, then one line per
// connection, room event and refused message. Stops on SIGINT or SIGTERM.

#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "platform/core/command_line.h"
#include "platform/net/udp_server.h"

namespace {

volatile std::sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string host = "0.0.0.0";
  uint16_t port = 5055;
  long rate = 0, burst = 0;
  bool quiet = false;
  platform::ServerConfig config;
  // One row per option.
  platform::CommandLine cli("kxserver", KX_VERSION, "the room server for online play (UDP).");
  cli.whole("--port", "N", "the UDP port (default 5055; 0 picks a free one)", port, uint16_t{0}, uint16_t{65535});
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
  switch (cli.parse(argc, argv, std::cout, std::cerr)) {
    case platform::CommandLine::Parsed::Help:
    case platform::CommandLine::Parsed::Version: return 0;
    case platform::CommandLine::Parsed::Error: return 2;
    case platform::CommandLine::Parsed::Run: break;
  }
  if (cli.given("--rate")) config.messagesPerSecond = static_cast<double>(rate);
  if (cli.given("--burst")) config.burstMessages = static_cast<double>(burst);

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
  if (!server.listen(host, port, error)) {
    std::fprintf(stderr, "kxserver: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("kxserver listening on %s:%u\n", host.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  while (!stopping) server.service(50);
  server.shutdown();
  std::printf("kxserver stopped\n");
  return 0;
}
