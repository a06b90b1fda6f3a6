#pragma once
// A colour with 8-bit channels, as designers write them: [255, 128, 0, 255].
// Drawing takes float channels, each byte / 255.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  Vec4 toFloat() const { return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
  bool operator==(const Color32&) const = default;

  // Three or four whole numbers 0..255; alpha defaults to 255.
  static void loadField(Color32& c, const Json& j, LoadContext& ctx);
};

}  // namespace platform
