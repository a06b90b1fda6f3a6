/*
 * Turns picture recipes into square coverage masks, computed from the signed distance to a shape.
 * load reads the JSON and keeps the recipes that pass readRecipe; nothing is drawn until find is
 * asked for a name. find then picks the recipe, calls rasterize and keeps the mask in masks_ for
 * later calls. Shapes live in a space from -1 to 1 with y upwards, and distances are negative
 * inside. The add overloads replace a recipe or a finished mask and keep the cached state in step.
 */
#include "platform/ui/picture_book.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxSize = 512;

// t is the nearest point's place along the segment, held to 0..1 so that points past an end
// measure to that end. Two equal corners have no length and give the distance to a.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Signed distance to a closed polygon: negative inside (even-odd rule).
float polygonDistance(Vec2 p, const std::vector<Vec2>& poly) {
  float d = 1e9f;
  bool inside = false;
  // Needs a non-empty list, since size() - 1 would wrap; shapeDistance passes three corners or
  // more.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    d = std::min(d, segmentDistance(p, poly[j], poly[i]));
    const Vec2 a = poly[i], b = poly[j];
    // Each edge crossed to the right of p flips the answer. The first test also ensures that a.y
    // and b.y differ, so the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -d : d;
}

// Corners alternate between radius 1 and inner, starting straight up: 5 points give 10 corners, 36
// degrees apart.
std::vector<Vec2> starPolygon(int points, float inner) {
  std::vector<Vec2> poly;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? 1.0f : inner;
    const float a = kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
    poly.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return poly;
}

float shapeDistance(const PictureRecipe& r, Vec2 p, const std::vector<Vec2>& poly) {
  switch (r.shape) {
    case PictureRecipe::Shape::Circle:
      return glm::length(p) - 1;
    case PictureRecipe::Shape::Rounded: {
      const float k = std::clamp(r.radius, 0.0f, 1.0f);
      // q is measured from the centre of the corner's arc. With radius 0.25 the point (1, 0) gives
      // q (0.25, -0.75) and distance 0.25 + 0 - 0.25 = 0, right on the edge; the middle gives -1.
      // Radius 1 makes a circle, 0 a square.
      const Vec2 q = glm::abs(p) - Vec2(1 - k, 1 - k);
      return glm::length(glm::max(q, Vec2(0, 0))) + std::min(std::max(q.x, q.y), 0.0f) - k;
    }
    case PictureRecipe::Shape::Star:
    case PictureRecipe::Shape::Polygon:
      // Distance 1 is outside everywhere, so a shape with too few corners comes out blank.
      return poly.size() >= 3 ? polygonDistance(p, poly) : 1.0f;
  }
  return 1;
}

bool readVec2(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  // out has already been overwritten when this returns false.
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Empty when the recipe is good, else what is wrong with it.
std::string readRecipe(const nlohmann::json& j, PictureRecipe& r) {
  if (!j.is_object()) return "expected an object";
  const std::string shape = j.value("shape", std::string());
  if (shape == "circle") r.shape = PictureRecipe::Shape::Circle;
  else if (shape == "rounded") r.shape = PictureRecipe::Shape::Rounded;
  else if (shape == "star") r.shape = PictureRecipe::Shape::Star;
  else if (shape == "polygon") r.shape = PictureRecipe::Shape::Polygon;
  else return "unknown shape '" + shape + "' (circle, rounded, star or polygon)";
  auto number = [&](const char* key, float& into, float lo, float hi) -> std::string {
    // A missing key is no error and leaves the recipe's default.
    if (!j.contains(key)) return "";
    if (!j[key].is_number() || !(j[key].get<float>() >= lo && j[key].get<float>() <= hi))
      return std::string("'") + key + "' must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
    into = j[key].get<float>();
    return "";
  };
  // The whole numbers pass through floats so that one reader serves every key; fractions are cut
  // off below, so 5.7 points become 5.
  float points = static_cast<float>(r.points), size = static_cast<float>(r.size);
  const bool star = r.shape == PictureRecipe::Shape::Star;
  // The readers all run before the first result is looked at, and the first message wins. 'points'
  // is read as a number only for a star, because a polygon keeps its corner list there.
  for (const std::string& e : {number("outline", r.outline, 0, 2), number("radius", r.radius, 0, 1),
                               number("inner", r.inner, 0.05f, 1), star ? number("points", points, 3, 32) : std::string(),
                               number("size", size, 4, kMaxSize)})
    if (!e.empty()) return e;
  r.points = static_cast<int>(points);
  r.size = static_cast<int>(size);
  if (r.shape == PictureRecipe::Shape::Polygon) {
    if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < 3)
      return "a polygon needs 'points': three or more [x, y] corners";
    for (const auto& p : j["points"]) {
      Vec2 v;
      if (!readVec2(p, v)) return "a polygon's corners are [x, y] numbers";
      r.polygon.push_back(v);
    }
  }
  return "";
}

}  // namespace

PictureMask rasterize(const PictureRecipe& r) {
  PictureMask m;
  // Recipes given to add have not been through readRecipe, so the size is limited again here.
  m.width = m.height = std::clamp(r.size, 1, kMaxSize);
  m.coverage.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  const std::vector<Vec2> poly = r.shape == PictureRecipe::Shape::Star ? starPolygon(r.points, r.inner) : r.polygon;
  // One pixel in shape units; edges are smoothed over it.
  const float pixel = 2.0f / static_cast<float>(m.width);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      // Pixel centres, with a pixel's margin so edges at +-1 keep their smoothing.
      const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, 1 - (static_cast<float>(y) + 0.5f) * pixel};
      const Vec2 q = p * (1 + pixel);
      float d = shapeDistance(r, q, poly);
      // Keeps a band just inside the edge. With outline 0.2, distance -0.1 stays -0.1 and is
      // filled, while -0.3 becomes 0.2 - 0.1 = 0.1 and is left hollow.
      if (r.outline > 0) d = std::fabs(d + r.outline / 2) - r.outline / 2;
      // Coverage falls from full to none over one pixel centred on the edge: distance 0 gives 0.5,
      // stored as 128, and half a pixel inwards gives 255.
      const float c = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
      m.coverage[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::lround(c * 255));
    }
  return m;
}

std::unique_ptr<PictureBook> PictureBook::load(const std::string& path, Log& log) {
  std::unique_ptr<PictureBook> book(new PictureBook(log));
  std::ifstream in(path);
  if (!in) {
    log.error("pictures: cannot read " + path + "; images are drawn as plain rectangles");
    return book;
  }
  // With exceptions switched off, broken JSON comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.error("pictures: " + path + " is not a JSON object of recipes; images are drawn as plain rectangles");
    return book;
  }
  for (const auto& [name, recipe] : j.items()) {
    // Fresh for each entry, because readRecipe appends corners and may leave a refused recipe half
    // filled.
    PictureRecipe r;
    const std::string problem = readRecipe(recipe, r);
    if (!problem.empty()) {
      log.error("pictures: " + path + ", picture '" + name + "': " + problem + "; left out");
      continue;
    }
    book->recipes_[name] = std::move(r);
  }
  return book;
}

const PictureMask* PictureBook::find(const std::string& name) {
  // Masks come first, so a finished picture given to add wins over a recipe of the same name.
  if (auto it = masks_.find(name); it != masks_.end()) return &it->second;
  auto recipe = recipes_.find(name);
  // "logos/*" draws every logo that has no recipe of its own.
  if (const size_t slash = name.rfind('/'); recipe == recipes_.end() && slash != std::string::npos)
    recipe = recipes_.find(name.substr(0, slash) + "/*");
  if (recipe == recipes_.end()) {
    // insert tells whether the name is new, which limits the warning to once per name however
    // often find is called.
    if (missing_.insert(name).second) log_->warning("pictures: no picture '" + name + "'; its images are plain rectangles");
    return nullptr;
  }
  // Stored under the name asked for, not the wildcard's, so the next call finds it directly.
  return &masks_.emplace(name, rasterize(recipe->second)).first->second;
}

void PictureBook::add(const std::string& name, const PictureRecipe& recipe) {
  recipes_[name] = recipe;
  // Without this, find would go on returning the old drawing. A pointer it returned earlier for
  // this name is invalid from here on.
  masks_.erase(name);
  missing_.erase(name);
}

void PictureBook::add(const std::string& name, PictureMask picture) {
  // A recipe of this name stays but is not used while the mask is present.
  masks_[name] = std::move(picture);
  missing_.erase(name);
}

}  // namespace platform
