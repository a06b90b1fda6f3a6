// The stored form of a colour: the input is the text found under a colour
// key. Decoding it, directly or through the store, must never crash and
// must agree; and a colour made of the input's bytes must come back from
// its stored text bit for bit (NaN payloads too).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/store/profile_store.h"
#include "profile/stored_forms.h"

namespace {
static_assert(sizeof(game::Color) == 4 * sizeof(float));
bool sameBits(const game::Color& a, const game::Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Log log;
  const game::Color decoded = game::decodeColor(text, "PaintColor", log);
  (void)game::colorText(decoded);

  platform::MemoryStore store;
  store.SetString("PaintColor", text);
  if (!sameBits(game::readColor(store, "PaintColor", game::Color{1, 1, 1, 1}, log), decoded)) std::abort();

  if (size >= sizeof(game::Color)) {
    game::Color made;
    std::memcpy(&made, data, sizeof made);
    const std::string stored = game::encodeColor(made);
    if (stored.size() != 24) std::abort();
    if (!sameBits(game::decodeColor(stored, "PaintColor", log), made)) std::abort();
  }
  return 0;
}
