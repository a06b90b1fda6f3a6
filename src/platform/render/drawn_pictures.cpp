/*
 * Draws pictures by name in code: avatars, flags, badges made from a name, and a road at sunset.
 * drawPicture matches the name to a drawing function, runs it on a Painter and copies the result
 * out as bytes. The drawing functions build shapes from signed distances and fill them from back
 * to front, so the order of the fills is part of each picture. Coordinates are tied to the
 * picture's height, so a drawing scales with it and a wider picture only gains room at the sides.
 * layOver works on finished masks, blending one onto another by the rule Painter::fill uses.
 */
#include "platform/render/drawn_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Shapes by their signed distance (negative inside), in units where the
// picture runs from -1 to 1 upwards and as far across as its shape allows.
using Shape = std::function<float(Vec2)>;
using Paint = std::function<Vec4(Vec2)>;

// The parameters are captured by copy, here and in the shapes below, because the returned function
// outlives the call that made it.
Shape circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return glm::length(p - centre) - radius; };
}
// Not a true distance unless the radii are equal, but zero still falls exactly on the edge.
// Scaling by the smaller radius brings it near to picture units, which fill needs for a soft edge.
// Both radii must be above zero.
Shape ellipse(Vec2 centre, Vec2 radii) {
  return [=](Vec2 p) { return (glm::length((p - centre) / radii) - 1) * std::min(radii.x, radii.y); };
}
// `half` is the full half-size with the rounding included: the box is shrunk by `round`, then
// grown back by it at the end. Keep `round` no larger than the smaller half-size.
Shape roundedBox(Vec2 centre, Vec2 half, float round) {
  return [=](Vec2 p) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
// t is the nearest point along the segment, 0 at a and 1 at b; the clamp gives the round ends. The
// tiny minimum avoids dividing by zero when a equals b, which then gives a circle.
Shape capsule(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - a - ab * t) - radius;
  };
}
// A band reaching `half` to each side of the radius: 0.94 with 0.035 covers 0.905 to 0.975.
Shape ring(Vec2 centre, float radius, float half) {
  return [=](Vec2 p) { return std::fabs(glm::length(p - centre) - radius) - half; };
}
// The overlap of two shapes: the larger distance is negative only where both are. The drawings use
// it to clip one shape to another.
Shape both(Shape a, Shape b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Shape below(float y) {
  return [=](Vec2 p) { return p.y - y; };
}
Shape above(float y) {
  return [=](Vec2 p) { return y - p.y; };
}
Paint solid(Vec4 c) {
  return [=](Vec2) { return c; };
}
// Blends by height, with plain `low` under `from` and plain `high` over `to`. The two heights must
// differ, as their difference is the divisor.
Paint upwards(Vec4 low, Vec4 high, float from, float to) {
  return [=](Vec2 p) { return glm::mix(low, high, std::clamp((p.y - from) / (to - from), 0.0f, 1.0f)); };
}

// A canvas of floating-point pixels, transparent at first, with row 0 at the top. Colours are not
// multiplied by their alpha, so fill has to divide by the resulting alpha and fade can change
// alpha alone.
class Painter {
 public:
  Painter(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, Vec4(0)) {}
  float across() const { return static_cast<float>(width_) / static_cast<float>(height_); }

  // Lays the paint over what is there, where the shape covers.
  void fill(const Shape& shape, const Paint& paint) {
    // One pixel's size in picture units, since the height spans 2: 0.02 for a picture 100 pixels
    // high.
    const float pixel = 2.0f / static_cast<float>(height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const Vec2 p = at(x, y);
        // Smooths edges over one pixel: a pixel centre on the outline gets 0.5, half a pixel
        // inside gets 1, half a pixel outside gets 0. This is why shapes should return something
        // close to a real distance near their edge.
        const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
        if (cover <= 0) continue;
        const Vec4 c = paint(p);
        Vec4& to = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        const float a = c.a * cover;
        const float out = a + to.a * (1 - a);
        // A transparent paint on an empty pixel leaves nothing to show, and the next line would
        // divide by zero.
        if (out <= 0) continue;
        // Weighs each colour by the alpha it adds. Half-opaque paint over a half-opaque pixel
        // gives 0.5 + 0.5 * 0.5 = 0.75, made of two parts new colour to one part old.
        to = Vec4((Vec3(c) * a + Vec3(to) * to.a * (1 - a)) / out, out);
      }
  }
  void fill(const Shape& shape, Vec4 colour) { fill(shape, solid(colour)); }

  // Scales the cover everywhere by the amount (0..1) at each point.
  void fade(const std::function<float(Vec2)>& amount) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)].a *= amount(at(x, y));
  }

  // Replaces the mask's size and contents. Coverage repeats the alpha byte for each pixel, a match
  // that layOver keeps up.
  void into(PictureMask* out) const {
    out->width = width_;
    out->height = height_;
    out->coverage.resize(pixels_.size());
    out->rgba.resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      for (int k = 0; k < 4; ++k) out->rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][k], 0.0f, 1.0f) * 255));
      out->coverage[i] = out->rgba[i * 4 + 3];
    }
  }

 private:
  // Picture coordinates of a pixel's centre, y flipped to point up. Both axes divide by the
  // height, so circles stay round: at 200 by 100, the top left pixel is (-1.99, 0.99).
  Vec2 at(int x, int y) const {
    return {(2.0f * (static_cast<float>(x) + 0.5f) - static_cast<float>(width_)) / static_cast<float>(height_),
            1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height_)};
  }
  int width_, height_;
  std::vector<Vec4> pixels_;
};

// Every avatar sits on a disc with a darker rim.
void disc(Painter& p, Vec4 low, Vec4 high) {
  // The rim's ring reaches 0.975, just past the disc's 0.97, so none of the disc shows outside it.
  p.fill(circle({0, 0}, 0.97f), upwards(low, high, -0.9f, 0.9f));
  p.fill(ring({0, 0}, 0.94f, 0.035f), Vec4(Vec3(low) * 0.6f, 1));
}

void helmet(Painter& p) {
  disc(p, {0.08f, 0.2f, 0.48f, 1}, {0.22f, 0.48f, 0.85f, 1});
  const Shape shell = both(circle({0, 0.08f}, 0.62f), above(-0.42f));
  p.fill(shell, upwards({0.6f, 0.06f, 0.05f, 1}, {0.95f, 0.2f, 0.14f, 1}, -0.4f, 0.6f));
  // The stripe is clipped to the shell at the top; its lower end, at 0.02, disappears under the
  // visor drawn later.
  p.fill(both(shell, capsule({0, 0.75f}, {0, 0.1f}, 0.08f)), Vec4(0.97f, 0.97f, 0.95f, 1));
  p.fill(both(shell, circle({-0.22f, 0.38f}, 0.2f)), Vec4(1, 1, 1, 0.25f));
  // Spans -0.56 to -0.36, hiding the flat cut of the shell at -0.42.
  p.fill(roundedBox({0, -0.46f}, {0.46f, 0.1f}, 0.09f), Vec4(0.35f, 0.04f, 0.04f, 1));
  p.fill(roundedBox({0, 0.0f}, {0.5f, 0.17f}, 0.15f), upwards({0.03f, 0.04f, 0.08f, 1}, {0.16f, 0.2f, 0.32f, 1}, -0.17f, 0.17f));
  p.fill(capsule({-0.36f, 0.08f}, {0.16f, 0.1f}, 0.025f), Vec4(0.7f, 0.8f, 1, 0.7f));
}

void driver(Painter& p) {
  disc(p, {0.06f, 0.36f, 0.38f, 1}, {0.2f, 0.66f, 0.64f, 1});
  // Clips the shoulders and collar to the disc; the shoulder ellipse by itself would run down to
  // -1.52, far out of it.
  const Shape inside = circle({0, 0}, 0.93f);
  p.fill(both(inside, ellipse({0, -1.0f}, {0.78f, 0.52f})), Vec4(0.92f, 0.5f, 0.08f, 1));
  p.fill(both(inside, roundedBox({0, -0.56f}, {0.2f, 0.06f}, 0.04f)), Vec4(0.98f, 0.96f, 0.9f, 1));
  p.fill(roundedBox({0, -0.42f}, {0.13f, 0.12f}, 0.04f), Vec4(0.8f, 0.6f, 0.46f, 1));
  p.fill(ellipse({0, -0.04f}, {0.34f, 0.4f}), Vec4(0.95f, 0.78f, 0.62f, 1));
  // A cap with its peak, sunglasses and a smile.
  p.fill(both(circle({0, 0.1f}, 0.38f), above(0.14f)), Vec4(0.12f, 0.16f, 0.42f, 1));
  p.fill(roundedBox({0.1f, 0.13f}, {0.44f, 0.045f}, 0.04f), Vec4(0.08f, 0.1f, 0.3f, 1));
  for (float x : {-0.15f, 0.15f}) p.fill(roundedBox({x, -0.02f}, {0.12f, 0.065f}, 0.05f), Vec4(0.05f, 0.06f, 0.08f, 1));
  p.fill(capsule({-0.05f, -0.0f}, {0.05f, -0.0f}, 0.018f), Vec4(0.05f, 0.06f, 0.08f, 1));
  // Only the part of the ring under -0.2 is kept, which leaves a short arc curving up at its ends.
  p.fill(both(ring({0, -0.12f}, 0.15f, 0.018f), below(-0.2f)), Vec4(0.55f, 0.2f, 0.18f, 1));
}

void steeringWheel(Painter& p) {
  disc(p, {0.1f, 0.32f, 0.16f, 1}, {0.3f, 0.66f, 0.36f, 1});
  // The spokes go first so that the rim and hub cover their ends: the side spokes end at 0.635,
  // inside the rim's 0.5 to 0.7.
  for (Vec2 end : {Vec2(-0.56f, 0.02f), Vec2(0.56f, 0.02f), Vec2(0, -0.56f)}) p.fill(capsule({0, 0}, end, 0.075f), Vec4(0.72f, 0.74f, 0.78f, 1));
  p.fill(ring({0, 0}, 0.6f, 0.1f), upwards({0.06f, 0.06f, 0.07f, 1}, {0.22f, 0.22f, 0.24f, 1}, -0.7f, 0.7f));
  p.fill(both(ring({0, 0}, 0.63f, 0.025f), above(0.15f)), Vec4(1, 1, 1, 0.18f));
  p.fill(roundedBox({0, 0.6f}, {0.045f, 0.105f}, 0.02f), Vec4(0.9f, 0.15f, 0.1f, 1));
  p.fill(circle({0, 0}, 0.21f), Vec4(0.16f, 0.16f, 0.18f, 1));
  p.fill(circle({0, 0}, 0.08f), Vec4(0.95f, 0.75f, 0.2f, 1));
}

// A road running to the horizon at sunset, the sky fading out at the top
// and the sides so the picture melts into the screen behind it.
void road(Painter& p) {
  const float a = p.across(), horizon = 0.05f;
  p.fill(above(horizon), [](Vec2 q) {
    // The square root moves the colour quickly away from the orange at the horizon: a quarter of
    // the way up it is already half blended. Alpha stays full up to y = 0.45, then falls to 0 at
    // the top.
    const float t = std::clamp(q.y, 0.0f, 1.0f);
    const Vec3 c = glm::mix(Vec3(0.98f, 0.62f, 0.32f), Vec3(0.2f, 0.22f, 0.48f), std::sqrt(t));
    return Vec4(c, std::clamp((1.0f - q.y) / 0.55f, 0.0f, 1.0f));
  });
  const Vec2 sun(a * 0.35f, 0.3f);
  // The glow is strongest at the sun's centre, with alpha 0.3, and fades to nothing at its radius
  // of 0.6, so the circle shows no edge.
  p.fill(circle(sun, 0.6f), [=](Vec2 q) { return Vec4(1, 0.8f, 0.5f, 0.3f * std::pow(1 - std::min(glm::length(q - sun) / 0.6f, 1.0f), 2.0f)); });
  p.fill(both(circle(sun, 0.2f), above(horizon)), Vec4(1, 0.88f, 0.6f, 1));
  // Hills, then the ground.
  p.fill([=](Vec2 q) { return q.y - (horizon + 0.1f + 0.07f * std::sin(q.x * 2.3f + 1) + 0.04f * std::sin(q.x * 6.1f)); },
         Vec4(0.2f, 0.16f, 0.28f, 1));
  // Covers everything under the horizon, including the lower part of the hills and of the glow, so
  // it must come after them.
  p.fill(below(horizon), upwards({0.05f, 0.09f, 0.07f, 1}, {0.16f, 0.2f, 0.18f, 1}, -1, horizon));
  // The road narrows to a point on the horizon; its lines with it.
  auto halfWidth = [=](float y) { return 0.01f + (horizon - y) * 2.1f; };
  const Shape tarmac = [=](Vec2 q) { return std::max(std::fabs(q.x) - halfWidth(q.y), q.y - horizon); };
  p.fill(tarmac, upwards({0.16f, 0.17f, 0.2f, 1}, {0.3f, 0.3f, 0.34f, 1}, -1, horizon));
  for (float side : {-0.9f, 0.9f}) {
    p.fill([=](Vec2 q) { return std::max(std::fabs(q.x - side * halfWidth(q.y)) - 0.025f * halfWidth(q.y), q.y - horizon); },
           Vec4(0.92f, 0.92f, 0.88f, 1));
  }
  // Dashes in the middle, equal on the ground, so closer together far off.
  p.fill([=](Vec2 q) {
    // Distance along the ground goes as one over the drop below the horizon; the minimum keeps it
    // finite at the horizon and over it.
    const float depth = 1.0f / std::max(horizon - q.y, 1e-3f);
    // Negative where the fraction lies between 0.28 and 0.72, so a dash fills 44% of each repeat.
    // Near the bottom one dash runs from y = -0.65 to -0.47, the next only from -0.35 to -0.28.
    const float dash = std::fabs(std::fmod(depth * 0.9f, 1.0f) - 0.5f) - 0.22f;
    return std::max({std::fabs(q.x) - 0.022f * halfWidth(q.y) * 1.6f, q.y - horizon + 0.01f, dash * 0.05f});
  }, Vec4(0.98f, 0.85f, 0.3f, 1));
  // Melts into the screen at the sides too.
  p.fade([=](Vec2 q) { return std::clamp((a - std::fabs(q.x)) / (0.3f * a), 0.0f, 1.0f); });
}

// Flags on a card with rounded corners, in stripes: the country's colours.
void stripes(Painter& p, std::initializer_list<Vec4> colours) {
  const float a = p.across();
  const Shape card = roundedBox({0, 0}, {a * 0.96f, 0.94f}, 0.14f);
  // The card is 1.88 high, so three colours give bands of about 0.627, with edges at 0.94, 0.313,
  // -0.313 and -0.94.
  const float band = 1.88f / static_cast<float>(colours.size());
  float top = 0.94f;
  for (const Vec4& c : colours) {
    p.fill(both(card, both(below(top), above(top - band))), c);
    top -= band;
  }
  p.fill(both(card, above(0.3f)), Vec4(1, 1, 1, 0.1f));  // a sheen over the top
}

void flagRu(Painter& p) { stripes(p, {{0.96f, 0.96f, 0.96f, 1}, {0.1f, 0.28f, 0.7f, 1}, {0.82f, 0.12f, 0.12f, 1}}); }
void flagDe(Painter& p) { stripes(p, {{0.08f, 0.08f, 0.08f, 1}, {0.85f, 0.1f, 0.1f, 1}, {1.0f, 0.8f, 0.1f, 1}}); }

// A flag named by its three stripes, top to bottom ("flags/white_blue_red"),
// in the colours the flag cloth on the car uses; false for other names.
bool namedStripes(const std::string& name, Vec4 (&out)[3]) {
  static const std::pair<const char*, Vec4> kColours[] = {
      {"white", {0.95f, 0.95f, 0.95f, 1}}, {"blue", {0.1f, 0.3f, 0.75f, 1}},  {"red", {0.8f, 0.1f, 0.12f, 1}},
      {"black", {0.08f, 0.08f, 0.08f, 1}}, {"gold", {1.0f, 0.8f, 0.1f, 1}}, {"green", {0.1f, 0.55f, 0.25f, 1}}};
  // The 6 in the next line is the length of this prefix.
  if (name.rfind("flags/", 0) != 0) return false;
  std::string_view rest = std::string_view(name).substr(6);
  for (int i = 0; i < 3; ++i) {
    // The last word takes all that is left, so a fourth word makes it match no colour and the name
    // is refused.
    const size_t cut = i < 2 ? rest.find('_') : rest.size();
    if (cut == std::string_view::npos) return false;
    const std::string_view word = rest.substr(0, cut);
    const auto* found = std::find_if(std::begin(kColours), std::end(kColours), [&](const auto& c) { return word == c.first; });
    // `out` may already hold earlier stripes when this fails, so use it only after a true result.
    if (found == std::end(kColours)) return false;
    out[i] = found->second;
    // Steps over the word and its underscore: "white_blue_red" becomes "blue_red", then "red".
    // After the last word there is no underscore, and the minimum keeps substr from starting past
    // the end, which would throw.
    rest = rest.substr(std::min(cut + 1, rest.size()));
  }
  return rest.empty();
}

// The whole world: a blue globe with land, its lines of latitude and longitude.
void flagWorld(Painter& p) {
  const float a = p.across();
  p.fill(roundedBox({0, 0}, {a * 0.96f, 0.94f}, 0.14f), upwards({0.12f, 0.2f, 0.36f, 1}, {0.2f, 0.32f, 0.52f, 1}, -1, 1));
  const Shape globe = circle({0, 0}, 0.8f);
  p.fill(globe, upwards({0.1f, 0.36f, 0.72f, 1}, {0.3f, 0.6f, 0.95f, 1}, -0.8f, 0.8f));
  for (const Shape& land : {ellipse({-0.3f, 0.25f}, {0.28f, 0.36f}), ellipse({0.25f, 0.3f}, {0.35f, 0.2f}), ellipse({0.2f, -0.3f}, {0.2f, 0.3f}),
                            ellipse({-0.45f, -0.35f}, {0.15f, 0.2f})})
    p.fill(both(globe, land), Vec4(0.25f, 0.66f, 0.3f, 1));
  // Lines of latitude, clipped to the globe and half transparent so that land and sea show
  // through.
  for (float y : {-0.4f, 0.0f, 0.4f}) p.fill(both(globe, [=](Vec2 q) { return std::fabs(q.y - y) - 0.015f; }), Vec4(1, 1, 1, 0.35f));
  p.fill(both(globe, ring({0, 0}, 0.8f, 0.015f)), Vec4(1, 1, 1, 0.35f));
  p.fill(both(globe, ellipse({0, 0}, {0.35f, 0.8f})), Vec4(0, 0, 0, 0));
  // An outline of an ellipse made from its scaled radius. The factor 0.4 gives the line its set
  // width at the sides, and about twice that at the poles, where the radius is 0.8.
  p.fill(both(globe, [](Vec2 q) { return std::fabs(glm::length(q / Vec2(0.4f, 0.8f)) - 1) * 0.4f - 0.015f; }), Vec4(1, 1, 1, 0.35f));
}

// A maker's badge made from its name: the same name always gives the same
// outline, metal, field and mark, and different names (almost always)
// different ones.
void badge(Painter& p, const std::string& name) {
  unsigned h = 2166136261u;
  // An FNV-1a hash with 32-bit wraparound. The cast makes bytes over 127 hash alike whether char
  // is signed or not.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // Takes a choice from 0 to n - 1, then stirs the hash for the next one. The order and sizes of
  // the picks are therefore part of the result: adding or moving one changes the badges of
  // existing names.
  auto pick = [&](unsigned n) {
    const unsigned v = h % n;
    h = h / n * 2654435761u + 12345u;
    return v;
  };
  static const Vec4 kMetals[] = {{0.85f, 0.86f, 0.9f, 1}, {0.95f, 0.78f, 0.3f, 1}, {0.55f, 0.57f, 0.62f, 1}};
  static const Vec4 kFields[] = {{0.75f, 0.1f, 0.1f, 1},  {0.1f, 0.25f, 0.6f, 1},  {0.08f, 0.08f, 0.1f, 1}, {0.1f, 0.45f, 0.3f, 1},
                                 {0.9f, 0.45f, 0.05f, 1}, {0.35f, 0.15f, 0.5f, 1}, {0.05f, 0.5f, 0.6f, 1}, {0.5f, 0.07f, 0.2f, 1}};
  // The numbers must match the lengths of the tables. With 4 outlines, 2 sash choices and 5 marks
  // there are 3 * 8 * 4 * 2 * 5 = 960 combinations, so two names can share one.
  const Vec4 metal = kMetals[pick(3)], field = kFields[pick(8)];
  // The outline, and the field inside it.
  auto outline = [shape = pick(4)](float grow) -> Shape {
    // `grow` pushes the edge outwards. The badge is filled first in metal at 0.16, then in the
    // field's colour at 0, which leaves a metal border.
    switch (shape) {
      case 0:
        return circle({0, 0}, 0.76f + grow);
      case 1:  // a shield
        return [=](Vec2 q) {
          const float top = std::max(std::fabs(q.x) - (0.7f + grow), q.y - (0.75f + grow));
          // Two slanted sides meeting in a point at y = -0.95. They take over from the upright
          // sides at about y = -0.02, where 0.7 * 0.8 equals (y + 0.95) * 0.6.
          return std::max(top, std::fabs(q.x) * 0.8f - (q.y + 0.95f + grow * 1.3f) * 0.6f);
        };
      case 2:  // a diamond
        // 0.7071 is one over the square root of 2, which turns the sum into a distance from the
        // slanted edge.
        return [=](Vec2 q) { return (std::fabs(q.x) + std::fabs(q.y) - 0.74f - grow) * 0.7071f; };
      default:  // a hexagon
        return [=](Vec2 q) {
          const Vec2 a = glm::abs(q);
          // 0.866 and 0.5 are the cosine and sine of 30 degrees. The flat edges lie 0.7 from the
          // centre, at top and bottom too, and the corners at the sides reach about 0.81.
          return std::max(a.x * 0.866f + a.y * 0.5f, a.y) - 0.7f - grow;
        };
    }
  };
  const Shape inner = outline(0);
  p.fill(outline(0.16f), upwards(Vec4(Vec3(metal) * 0.7f, 1), metal, -1, 1));
  p.fill(inner, upwards(Vec4(Vec3(field) * 0.7f, 1), field, -1, 1));
  // A sash across the field for some.
  const unsigned sash = pick(2);
  if (sash) p.fill(both(inner, [](Vec2 q) { return std::fabs(q.y - q.x * 0.6f) - 0.09f; }), Vec4(Vec3(metal), 0.55f));
  switch (pick(5)) {
    case 0:  // a chevron
      // The centre line peaks at y = 0.4 in the middle and drops 0.9 for each unit sideways; the
      // band reaches 0.12 above and below it.
      p.fill(both(inner, [](Vec2 q) { return std::fabs(q.y + 0.1f - (0.5f - std::fabs(q.x) * 0.9f)) - 0.12f; }), metal);
      break;
    case 1:  // three bars
      for (float x : {-0.3f, 0.0f, 0.3f}) p.fill(both(inner, roundedBox({x, 0}, {0.08f, 0.4f}, 0.04f)), metal);
      break;
    case 2:  // a star in a ring
      p.fill(both(inner, ring({0, 0}, 0.42f, 0.05f)), metal);
      p.fill([](Vec2 q) {
        const float angle = std::atan2(q.x, q.y), r = glm::length(q);
        // Folds the angle, measured from straight up, into five sectors of 72 degrees, with spoke
        // at 1 in the middle of each. Adding 2.2 pi keeps fmod's input positive and puts one point
        // at the top.
        const float spoke = std::cos(std::fmod(angle + 3.14159265f * 2.2f, 3.14159265f * 0.4f) - 3.14159265f * 0.2f);
        // The power sharpens the points: the edge is at 0.26 on a point and about 0.15 halfway
        // between two, well inside the ring.
        return r - 0.26f * (0.5f + 0.5f * std::pow(spoke, 8.0f));
      }, metal);
      break;
    case 3:  // wings
      // Three feathers a side, mirrored, each lower and shorter than the one before.
      for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k)
          p.fill(both(inner, capsule({side * 0.1f, 0.05f - 0.14f * static_cast<float>(k)},
                                     {side * (0.55f - 0.1f * static_cast<float>(k)), 0.25f - 0.12f * static_cast<float>(k)}, 0.045f)),
                 metal);
      break;
    default:  // a disc with a dot
      p.fill(both(inner, ring({0, 0}, 0.3f, 0.08f)), metal);
      p.fill(circle({0, 0}, 0.1f), metal);
  }
}

}  // namespace

// Returns false, leaving `out` untouched, for a name it doesn't know or a size that isn't
// positive.
bool drawPicture(const std::string& name, int width, int height, PictureMask* out) {
  void (*draw)(Painter&) = nullptr;
  if (name == "avatars/helmet") draw = helmet;
  else if (name == "avatars/driver") draw = driver;
  else if (name == "avatars/wheel") draw = steeringWheel;
  else if (name == "loading/road") draw = road;
  else if (name == "flags/ru") draw = flagRu;
  else if (name == "flags/de") draw = flagDe;
  else if (name == "flags/world") draw = flagWorld;
  // The prefix alone is no logo: at least one character has to follow it. badge hashes the whole
  // name, prefix included.
  const bool logo = name.rfind("logos/", 0) == 0 && name.size() > 6;
  Vec4 bands[3];
  // Tried last, and `bands` is filled completely only when this is true.
  const bool striped = !draw && !logo && namedStripes(name, bands);
  if ((!draw && !logo && !striped) || width <= 0 || height <= 0) return false;
  Painter painter(width, height);
  if (logo) badge(painter, name);
  else if (striped) stripes(painter, {bands[0], bands[1], bands[2]});
  else draw(painter);
  painter.into(out);
  return true;
}

// x and y place the picture's top left corner in `onto`, in pixels, and may be negative; what
// falls outside is skipped. Nothing happens unless both masks hold four colour bytes for each
// coverage byte.
void layOver(PictureMask& onto, const PictureMask& picture, int x, int y) {
  if (onto.rgba.size() != onto.coverage.size() * 4 || picture.rgba.size() != picture.coverage.size() * 4) return;
  for (int row = 0; row < picture.height; ++row)
    for (int col = 0; col < picture.width; ++col) {
      const int tx = x + col, ty = y + row;
      if (tx < 0 || ty < 0 || tx >= onto.width || ty >= onto.height) continue;
      const uint8_t* from = &picture.rgba[(static_cast<size_t>(row) * static_cast<size_t>(picture.width) + static_cast<size_t>(col)) * 4];
      const size_t at = static_cast<size_t>(ty) * static_cast<size_t>(onto.width) + static_cast<size_t>(tx);
      uint8_t* to = &onto.rgba[at * 4];
      const float a = from[3] / 255.0f, under = to[3] / 255.0f;
      const float alpha = a + under * (1 - a);
      if (alpha <= 0) continue;
      // As in Painter::fill, but on bytes: 200 at alpha 51 over 100 at alpha 255 gives 200 * 0.2 +
      // 100 * 0.8 = 120. It must run before the next line, though `under` already holds the old
      // alpha.
      for (int k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>(std::lround((from[k] * a + to[k] * under * (1 - a)) / alpha));
      to[3] = onto.coverage[at] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
}

}  // namespace platform
