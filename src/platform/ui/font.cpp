/*
 * Loads a TrueType file into memory and bakes its glyphs into coverage bitmaps packed on atlas
 * pages. load hands the bytes to the constructor, which sets info_ only once the table directory
 * checks out and stb_truetype accepts the font; while info_ is null the public calls return zeros
 * or a blank glyph. glyph looks in glyphs_ first, and on a miss checks the outline, asks pack for
 * room, rasterises there and caches the result. data_ must stay unchanged while info_ exists,
 * because stb_truetype keeps a pointer into it.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef KX_FONT_DIR
#define KX_FONT_DIR "content/fonts"
#endif
#ifndef KX_SYSTEM_FONT
#define KX_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace platform {

struct Font::Info {
  stbtt_fontinfo font;
};

namespace {
// Empty texels kept around every glyph so filtering never bleeds a neighbour in.
constexpr int kPadding = 1;
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

// The build's copy; an installed game has no build folder and reads the
// system's (its package depends on the font's).
std::string Font::defaultPath() {
  const std::string built = KX_FONT_DIR "/DejaVuSans.ttf";
  // With an error code, exists answers false on a failed lookup instead of throwing, and the
  // system path is used.
  std::error_code ec;
  return std::filesystem::exists(built, ec) ? built : KX_SYSTEM_FONT;
}

std::unique_ptr<Font> Font::load(const std::string& path, Log& log, int pageSize) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data;
  if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The constructor is private, so make_unique cannot reach it. The result is never null; a failed
  // load shows only through empty().
  std::unique_ptr<Font> font(new Font(std::move(data), std::clamp(pageSize, 16, 8192)));
  if (font->empty()) {
    log.error(in ? "Font " + path + " is not a TrueType font; texts in it stay empty"
                 : "Font " + path + " could not be read; texts in it stay empty");
  }
  return font;
}

namespace {
uint32_t readBig(const std::vector<uint8_t>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + size_t(i)];
  return v;
}

// stb_truetype trusts the file's table directory: a cut-off or garbled
// file would send it reading past the end. Every table must lie inside.
bool tablesInside(const std::vector<uint8_t>& d, size_t offset) {
  // The header takes 12 bytes, with the table count at byte 4, and each table record takes 16. At
  // offset 0 a file with 10 tables needs 172 bytes before its records may be read.
  if (offset + 12 > d.size()) return false;
  const size_t count = readBig(d, offset + 4, 2);
  if (count == 0 || offset + 12 + count * 16 > d.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    const size_t record = offset + 12 + i * 16;
    // Widened to 64 bits so that two large 32-bit values cannot wrap round to a small sum.
    const uint64_t at = readBig(d, record + 8, 4), length = readBig(d, record + 12, 4);
    if (at + length > d.size()) return false;
  }
  return true;
}

// The same distrust per glyph: its outline and its metrics must lie inside
// the file before stb_truetype follows the offsets to them.
bool glyphInside(const stbtt_fontinfo& f, size_t size, int index) {
  if (index < 0 || index >= f.numGlyphs) return false;
  auto inside = [size](uint64_t at, uint64_t bytes) { return at + bytes <= size; };
  const auto* d = f.data;
  auto u16 = [d](uint64_t at) { return uint32_t(d[at]) << 8 | d[at + 1]; };
  auto u32 = [&](uint64_t at) { return u16(at) << 16 | u16(at + 2); };
  if (f.glyf) {  // TrueType outlines (CFF ones are read through bounded buffers)
    // An outline's length is the gap between two neighbouring offsets, so two entries must be
    // readable. Short entries store half the offset: a stored 50 means byte 100 of the glyph
    // table.
    const uint64_t entry = f.indexToLocFormat == 0 ? 2 : 4;
    const uint64_t at = uint64_t(f.loca) + uint64_t(index) * entry;
    if (f.indexToLocFormat > 1 || !inside(at, 2 * entry)) return false;
    const uint64_t g1 = f.glyf + (entry == 2 ? u16(at) * 2ull : u32(at));
    const uint64_t g2 = f.glyf + (entry == 2 ? u16(at + 2) * 2ull : u32(at + 4));
    // Equal offsets mean a glyph without an outline, such as a space, and pass. Any other must
    // hold at least its 10-byte header.
    if (g1 > g2 || !inside(g2, 0) || (g1 < g2 && g2 - g1 < 10)) return false;
  }
  if (!inside(uint64_t(f.hhea) + 36, 0)) return false;
  const uint64_t longMetrics = u16(uint64_t(f.hhea) + 34);
  if (longMetrics == 0) return false;
  const uint64_t idx = uint64_t(index);
  // The first longMetrics glyphs have 4 bytes each, advance and bearing; later ones have a 2-byte
  // bearing and share the last advance. With longMetrics 3, glyph 2 needs 12 bytes and glyph 5
  // needs 12 + 4 + 2 = 18.
  const uint64_t need = idx < longMetrics ? 4 * idx + 4 : 4 * longMetrics + 2 * (idx - longMetrics) + 2;
  return inside(uint64_t(f.hmtx) + need, 0);
}
}  // namespace

Font::Font(std::vector<uint8_t> data, int pageSize) : data_(std::move(data)), pageSize_(pageSize) {
  if (data_.size() < 12) return;
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !tablesInside(data_, static_cast<size_t>(offset))) return;
  auto info = std::make_unique<Info>();
  if (!stbtt_InitFont(&info->font, data_.data(), offset)) return;
  // Set last, so every early return above leaves the font empty.
  info_ = std::move(info);
}

Font::~Font() = default;

int Font::pixelSize(float size) {
  if (!(size >= 1)) return 1;  // NaN too
  return static_cast<int>(std::lround(std::min(size, 8192.0f)));  // infinity too
}

// Callers must check empty() first, since info_ is dereferenced here.
float Font::scaleFor(int px) const { return stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(px)); }

LineMetrics Font::metrics(int px) const {
  if (empty()) return {};
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  const float s = scaleFor(px);
  // stb_truetype gives the descent as negative below the baseline, hence the sign change.
  return {ascent * s, -descent * s, gap * s};
}

// Fills a shelf from left to right, then starts a new shelf past its tallest entry, then a new
// page. On a 16-texel page a 5x5 glyph takes 6x6: two land at x 1 and 7, and the third would reach
// 13 + 6 = 19, so it goes to x 1, y 7. False means the bitmap would not fit even an empty page,
// and nothing has changed.
bool Font::pack(int width, int height, int& page, int& x, int& y) {
  const int w = width + kPadding, h = height + kPadding;
  if (w + kPadding > pageSize_ || h + kPadding > pageSize_) return false;
  if (pages_.empty()) {
    pages_.push_back({pageSize_, pageSize_, std::vector<uint8_t>(size_t(pageSize_) * pageSize_), 0});
    shelfX_ = shelfY_ = kPadding;
    shelfHeight_ = 0;
  }
  if (shelfX_ + w > pageSize_) {  // next shelf
    shelfY_ += shelfHeight_;
    shelfX_ = kPadding;
    shelfHeight_ = 0;
  }
  // Must follow the shelf step, which may just have moved shelfY_.
  if (shelfY_ + h > pageSize_) {  // next page
    pages_.push_back({pageSize_, pageSize_, std::vector<uint8_t>(size_t(pageSize_) * pageSize_), 0});
    shelfX_ = shelfY_ = kPadding;
    shelfHeight_ = 0;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Glyph& Font::glyph(char32_t codepoint, int px) {
  static const Glyph kNone{};
  if (empty()) return kNone;
  px = std::clamp(px, 1, pageSize_);
  // Code point in the high half, size in the low: 'A' at 32 pixels is 0x4100000020. The size is
  // clamped first, so all sizes above the page size share one entry.
  const uint64_t key = (uint64_t(codepoint) << 32) | uint32_t(px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const stbtt_fontinfo& f = info_->font;
  int index = stbtt_FindGlyphIndex(&f, static_cast<int>(codepoint));
  if (index == 0 && codepoint != kReplacement) index = stbtt_FindGlyphIndex(&f, static_cast<int>(kReplacement));
  if (!glyphInside(f, data_.size(), index)) index = 0;
  Glyph g;
  // A glyph (even the missing-glyph box) pointing outside the file has nothing to show.
  if (!glyphInside(f, data_.size(), index)) return glyphs_.emplace(key, g).first->second;
  const float s = scaleFor(px);
  g.index = index;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&f, index, &advance, &bearing);
  g.advance = advance * s;
  if (!stbtt_IsGlyphEmpty(&f, index)) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    int page = 0, ax = 0, ay = 0;
    // When pack refuses, page stays -1 but the advance is kept, so the text still moves on past
    // the glyph.
    if (w > 0 && h > 0 && pack(w, h, page, ax, ay)) {
      // Taken only after pack, which may grow pages_ and move its elements.
      AtlasPage& p = pages_[size_t(page)];
      stbtt_MakeGlyphBitmap(&f, p.pixels.data() + size_t(ay) * p.width + ax, w, h, p.width, s, s, index);
      ++p.revision;
      g.page = page;
      g.atlasX = ax;
      g.atlasY = ay;
      g.width = w;
      g.height = h;
      g.offsetX = static_cast<float>(x0);
      g.offsetTop = static_cast<float>(-y0);  // stb counts y downwards from the baseline
    }
  }
  // References into an unordered_map survive later inserts, so a caller can hold one glyph while
  // asking for the next.
  return glyphs_.emplace(key, g).first->second;
}

float Font::kerning(const Glyph& left, const Glyph& right, int px) const {
  if (empty()) return 0;
  return stbtt_GetGlyphKernAdvance(&info_->font, left.index, right.index) * scaleFor(px);
}

}  // namespace platform
