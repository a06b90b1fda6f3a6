// A replay file as the game reads it (a shared .kxreplay comes from anyone).
// The input is tried as a whole file, and as the body of a file with a right
// header around it, so that the fuzzer gets past the check and into the
// counts and texts. Whatever reads must never crash or allocate beyond the
// limits, and a replay read once must read again once written back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/racing/replay.h"

namespace {

std::string signedFile(std::string_view body) {
  std::string out = "KXREPLAY";
  auto raw = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  raw(platform::kReplayFormat, 2);
  raw(body.size(), 4);
  raw(platform::fnv1a(body), 8);
  out += body;
  return out;
}

void readAndWriteBack(std::string_view bytes) {
  platform::Replay replay;
  std::string error;
  if (!platform::decodeReplay(bytes, replay, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  const std::string again = platform::encodeReplay(replay);
  platform::Replay reread;
  if (!platform::decodeReplay(again, reread, &error)) {
    std::fprintf(stderr, "a replay read once is refused when written back: %s\n", error.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readAndWriteBack(bytes);
  readAndWriteBack(signedFile(bytes));
  return 0;
}
