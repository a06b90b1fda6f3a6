/*
 * Names platforms and opens web addresses. OpenURL checks an address, records it and only then
 * hands it to the opener. The record therefore also holds addresses whose opening failed or that
 * had no opener to go to.
 */
#include "platform/app/application.h"

#include "platform/engine/world.h"

namespace platform {

const char* toString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Linux: return "Linux";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::MacOS: return "MacOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhone: return "IPhone";
    case RuntimePlatform::WebGL: return "WebGL";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

namespace {
bool acceptableAddress(const std::string& address) {
  if (address.empty()) return false;
  // Unsigned, because UTF-8 bytes above 0x7F could otherwise be negative and count as control
  // characters.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// For the log line: the refused address without its control characters.
std::string printable(const std::string& address) {
  std::string out = address;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  return out;
}
}  // namespace

void Application::OpenURL(const std::string& address) {
  if (!acceptableAddress(address)) {
    if (World* w = World::current()) w->log().warning("Not opening the address '" + printable(address) + "': it is empty or has spaces or control characters");
    return;
  }
  opened_.push_back(address);
  if (!opener_) return;
  // A standard exception from the opener is logged here and does not reach the caller.
  try {
    opener_(address);
  } catch (const std::exception& e) {
    if (World* w = World::current()) w->log().error("Opening '" + address + "' failed: " + e.what());
  }
}

}  // namespace platform
