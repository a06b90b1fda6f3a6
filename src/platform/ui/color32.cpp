/*
 * Loads a colour from a JSON list of three or four whole numbers, one per channel.
 */
#include "platform/ui/color32.h"

namespace platform {

void Color32::loadField(Color32& c, const Json& j, LoadContext& ctx) {
  const size_t n = detail::listSize(j, ctx);
  if (n != 3 && n != 4) ctx.fail("a colour is [r, g, b] or [r, g, b, a] with channels 0..255");
  uint8_t* channels[4] = {&c.r, &c.g, &c.b, &c.a};
  // Set before the loop, so a three-item list keeps 255 and a fourth item overwrites it.
  c.a = 255;
  for (size_t i = 0; i < n; ++i) *channels[i] = static_cast<uint8_t>(detail::loadInteger(detail::listItem(j, i), ctx, 0, 255));
}

}  // namespace platform
