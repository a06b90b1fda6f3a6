#pragma once
// The pictures images show, drawn from recipes instead of art files: each
// name in content/pictures.json is a shape (a circle, a rounded box, a star,
// a polygon), filled or outlined, turned into a coverage mask the first
// time it is asked for. The image's colour tints it.
//
//   "icons/star_filled":  {"shape": "star", "points": 5, "inner": 0.45}
//   "icons/star_outline": {"shape": "star", "outline": 0.12}
//   "icons/tick":         {"shape": "polygon", "points": [[-0.8, 0], ...]}
//   "badge":              {"shape": "rounded", "radius": 0.3, "size": 48}
//
// Shapes live in the square from -1 to 1 (y up); "outline" is the stroke's
// width in those units, "size" the mask's pixels across (default 64). A
// recipe named "folder/*" draws every picture in that folder without one
// of its own.
// A broken file or recipe logs one line naming it and is left out; a name
// with no recipe logs once and its image is drawn as a plain rectangle.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Log;

struct PictureMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // row by row, the top row first
  std::vector<uint8_t> rgba;      // a picture in colour: four bytes a pixel, the same rows; empty for a mask
};

struct PictureRecipe {
  enum class Shape { Circle, Rounded, Star, Polygon } shape = Shape::Circle;
  float outline = 0;  // 0: filled
  float radius = 0.25f;  // rounded: the corners'
  int points = 5;        // star
  float inner = 0.45f;   // star: the inner corners' distance
  std::vector<Vec2> polygon;
  int size = 64;
};

// The mask a recipe draws.
PictureMask rasterize(const PictureRecipe& recipe);

class PictureBook {
 public:
  // Reads the recipes of a pictures file; `log` must outlive the book.
  static std::unique_ptr<PictureBook> load(const std::string& path, Log& log);
  // The mask for a name, drawn on first use; null when the book has none.
  const PictureMask* find(const std::string& name);
  // A recipe made by code (a car's outline from its model) under a name,
  // in place of the file's for it.
  void add(const std::string& name, const PictureRecipe& recipe);
  // A picture drawn by code (a car rendered from its model) under a name.
  void add(const std::string& name, PictureMask picture);
  bool has(const std::string& name) const { return recipes_.count(name) != 0; }
  size_t size() const { return recipes_.size(); }

 private:
  explicit PictureBook(Log& log) : log_(&log) {}
  Log* log_;
  std::map<std::string, PictureRecipe> recipes_;
  std::map<std::string, PictureMask> masks_;
  std::set<std::string> missing_;
};

}  // namespace platform
