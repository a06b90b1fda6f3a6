// Draws the game's icon (a red car on the road at sunset) and writes it as a
// PNG: kxicon OUT.png [SIZE]. Run by the build; the desktop entry shows it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Colour {
  float r = 0, g = 0, b = 0, a = 0;
};

Colour rgb(int hex) { return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1}; }
Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Inside a rectangle with rounded corners.
bool roundedBox(float x, float y, float left, float top, float right, float bottom, float radius) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const float cx = std::clamp(x, left + radius, right - radius), cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}
bool disc(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
// Between two sloped sides from `top` to `bottom` (a trapezoid).
bool trapezoid(float x, float y, float top, float bottom, float topLeft, float topRight, float bottomLeft, float bottomRight) {
  if (y < top || y > bottom) return false;
  const float t = (y - top) / (bottom - top);
  return x >= topLeft + (bottomLeft - topLeft) * t && x <= topRight + (bottomRight - topRight) * t;
}

// The picture on a 256 x 256 canvas, one point at a time (top-down, later parts over earlier ones).
Colour paint(float x, float y) {
  if (!roundedBox(x, y, 4, 4, 252, 252, 44)) return {};
  Colour c = y < 150 ? mix(rgb(0x1b2a4a), rgb(0xf08a24), std::pow(y / 150.0f, 1.6f)) : rgb(0x2b2b33);
  if (disc(x, y, 188, 112, 30) && y < 150) c = mix(rgb(0xffd166), c, 0.15f);              // the sun
  if (y >= 150 && y < 156) c = rgb(0x8d99ae);                                              // the kerb
  if (y >= 222 && y < 230 && std::fmod(x + 8, 56) < 32) c = rgb(0xf1f1f1);               // lane marks
  if (roundedBox(x, y, 30, 176, 226, 206, 6)) c = mix(c, rgb(0x000000), 0.35f);            // shadow
  const bool cabin = trapezoid(x, y, 104, 146, 92, 158, 66, 190);
  const bool body = roundedBox(x, y, 28, 140, 228, 192, 16);
  if (cabin || body) c = rgb(0xd62828);
  if (body && y < 152) c = rgb(0xe85d5d);                                                  // shine along the body
  const bool glass = trapezoid(x, y, 112, 142, 98, 152, 78, 178);
  if (glass && !(x > 124 && x < 130)) c = rgb(0x9ad1f5);                                   // windows, a pillar between
  if (roundedBox(x, y, 212, 152, 226, 164, 3)) c = rgb(0xfff3b0);                          // headlight
  for (float wheel : {76.0f, 180.0f}) {
    if (disc(x, y, wheel, 192, 26)) c = rgb(0x16161a);
    if (disc(x, y, wheel, 192, 11)) c = rgb(0xb8c0cc);
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kxicon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 2048) {
    std::fprintf(stderr, "kxicon: SIZE must be from 16 to 2048\n");
    return 2;
  }
  // Four by four samples a pixel keep the edges smooth.
  constexpr int kSamples = 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float scale = 256.0f / static_cast<float>(size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = paint((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) * scale,
                                 (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) * scale);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      unsigned char* out = &pixels[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
      const float n = kSamples * kSamples;
      auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      out[0] = byte(a > 0 ? r / a : 0), out[1] = byte(a > 0 ? g / a : 0), out[2] = byte(a > 0 ? b / a : 0), out[3] = byte(a / n);
    }
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "kxicon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
