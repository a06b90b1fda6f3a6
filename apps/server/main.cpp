// kxserver: the room server for online play.
//
//   kxserver --port N [--host ADDRESS] [--rate MESSAGES_PER_SECOND] [--burst MESSAGES] [--quiet]
//
// Listens on UDP (default 0.0.0.0:5055; port 0 picks a free one). Prints
// "kxserver listening on HOST:PORT" once it is ready, then one line per
// connection, room event and refused message. Stops on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/net/udp_server.h"

namespace {

// Parses the command line, opens a UDP room server and services it until a signal arrives. The
// signal handler only sets this flag; the loop in main reads it between service calls, so the
// shutdown runs as ordinary code and not inside the handler.
volatile std::sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }

void usage() {
  std::fprintf(stderr,
               "usage: kxserver --port N [--host ADDRESS] [--rate MESSAGES_PER_SECOND] [--burst MESSAGES] [--quiet]\n");
}

// Accepts only text that is a number to its end, and leaves `out` alone on failure. Empty text
// needs its own test because strtol reads it as 0; an overflowing number is clamped by strtol and
// then fails the callers' ranges.
bool parseNumber(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "0.0.0.0";
  long port = 5055;
  bool quiet = false;
  platform::ServerConfig config;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    long v = 0;
    // A missing or out-of-range value makes the condition false, so the option falls through to
    // the last branch: "--port 70000" is reported as bad argument '--port'.
    if (a == "--port" && hasValue && parseNumber(argv[i + 1], 0, 65535, v)) {
      port = v;
      ++i;
    } else if (a == "--host" && hasValue) {
      host = argv[++i];
    } else if (a == "--rate" && hasValue && parseNumber(argv[i + 1], 0, 1000000, v)) {
      config.messagesPerSecond = static_cast<double>(v);
      ++i;
    } else if (a == "--burst" && hasValue && parseNumber(argv[i + 1], 1, 1000000, v)) {
      config.burstMessages = static_cast<double>(v);
      ++i;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "kxserver: bad argument '%s'\n", a.c_str());
      usage();
      return 2;
    }
  }

  // Times are UTC, and --quiet drops only the Info level.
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
  if (!server.listen(host, static_cast<uint16_t>(port), error)) {
    std::fprintf(stderr, "kxserver: %s\n", error.c_str());
    return 1;
  }
  // Installed before the ready line is printed, so whoever waits for that line can already stop
  // the server in an orderly way.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // Asks the server for its port, since with --port 0 the local variable still holds 0.
  std::printf("kxserver listening on %s:%u\n", host.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  while (!stopping) server.service(50);
  server.shutdown();
  std::printf("kxserver stopped\n");
  return 0;
}
