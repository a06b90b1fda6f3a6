#pragma once
// A TrueType font and the atlas its glyphs are baked into.
//
// Glyphs are rasterised on demand, one per code point and pixel size, into
// single-channel (coverage) pages of a fixed size; when a page is full a new
// one starts, so nothing already packed ever moves and UVs stay valid. The
// renderer uploads each page as a one-channel texture and re-uploads a page
// whose revision changed. Row 0 of a page is the first row in memory, and a
// glyph's top edge is at its smaller v.
//
// A font that cannot be read logs one line and stays empty: it has no
// glyphs and text in it lays out as nothing. Before stb_truetype reads the
// file, its tables and each glyph's outline and metrics are checked to lie
// inside it (a cut-off or garbled file is refused); what the outlines and
// the character map say inside those bounds is trusted, which is why the
// font comes from the system's font package and not from player files.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Log;

struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height coverage bytes, row by row
  int revision = 0;             // grows whenever glyphs are added
};

// One baked glyph, in pixels at the size it was baked for.
struct Glyph {
  int page = -1;          // -1: nothing to draw (a space, or too big for a page)
  int atlasX = 0;         // top-left texel of the bitmap in its page
  int atlasY = 0;
  int width = 0;          // bitmap size
  int height = 0;
  float offsetX = 0;      // bitmap's left edge from the pen position
  float offsetTop = 0;    // bitmap's top edge above the baseline
  float advance = 0;      // pen movement to the next glyph (before kerning)
  int index = 0;          // the font's glyph index (0: the font lacks it)
};

struct LineMetrics {
  float ascent = 0;    // above the baseline
  float descent = 0;   // below it (positive)
  float lineGap = 0;
  float lineHeight() const { return ascent + descent + lineGap; }
};

class Font {
 public:
  static constexpr int kDefaultPageSize = 1024;

  // Reads the file; a missing or unreadable one logs a line naming it.
  static std::unique_ptr<Font> load(const std::string& path, Log& log, int pageSize = kDefaultPageSize);
  // The interface font the build puts next to the game's content.
  static std::string defaultPath();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool empty() const { return info_ == nullptr; }

  // Pixel sizes are whole numbers from 1 to the page size.
  static int pixelSize(float size);
  LineMetrics metrics(int pixelSize) const;
  // Bakes the glyph if it is new. A code point the font lacks comes out as
  // U+FFFD (or the font's missing-glyph box if it has none of that either).
  const Glyph& glyph(char32_t codepoint, int pixelSize);
  // Extra pen movement between two neighbouring glyphs (usually negative).
  float kerning(const Glyph& left, const Glyph& right, int pixelSize) const;

  const std::vector<AtlasPage>& pages() const { return pages_; }
  int pageSize() const { return pageSize_; }

 private:
  struct Info;
  Font(std::vector<uint8_t> data, int pageSize);
  float scaleFor(int pixelSize) const;
  bool pack(int width, int height, int& page, int& x, int& y);

  std::vector<uint8_t> data_;
  std::unique_ptr<Info> info_;
  int pageSize_;
  std::vector<AtlasPage> pages_;
  // The shelf being filled on the last page.
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // by code point and pixel size
};

}  // namespace platform
