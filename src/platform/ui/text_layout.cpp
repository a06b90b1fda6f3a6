#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/text_mesh.h"

namespace platform {

// UTF-8 ------------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view s) {
  constexpr char32_t kBad = 0xFFFD;
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int more = 0;
    char32_t cp = 0;
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and values past U+10FFFF before they are assembled.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {  // a stray continuation byte or a lead that is never valid
      out.push_back(kBad);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < more; ++k, ++j) {
      if (j >= s.size()) {
        ok = false;
        break;
      }
      const auto c = static_cast<unsigned char>(s[j]);
      if (c < lo || c > hi) {
        ok = false;
        break;
      }
      lo = 0x80;
      hi = 0xBF;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A bad sequence is replaced once, and the byte that broke it starts afresh.
    out.push_back(ok ? cp : kBad);
    i = j;
  }
  return out;
}

// Alignment --------------------------------------------------------------------

bool TextAlignment::parse(std::string_view text, TextAlignment& out) {
  TextAlignment a;
  bool haveH = false, haveV = false;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '-' || text[i] == '_')) ++i;
    std::string word;
    while (i < text.size() && text[i] != ' ' && text[i] != '-' && text[i] != '_')
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++]))));
    if (word.empty()) continue;
    bool* seen = nullptr;
    if (word == "left") a.horizontal = HAlign::Left, seen = &haveH;
    else if (word == "center" || word == "centre") a.horizontal = HAlign::Center, seen = &haveH;
    else if (word == "right") a.horizontal = HAlign::Right, seen = &haveH;
    else if (word == "top") a.vertical = VAlign::Top, seen = &haveV;
    else if (word == "middle") a.vertical = VAlign::Middle, seen = &haveV;
    else if (word == "bottom") a.vertical = VAlign::Bottom, seen = &haveV;
    else return false;
    if (*seen) return false;  // "left right"
    *seen = true;
  }
  if (!haveH && !haveV) return false;
  out = a;
  return true;
}

void TextAlignment::loadField(TextAlignment& a, const Json& j, LoadContext& c) {
  if (!j.is_string() || !parse(j.get<std::string>(), a))
    c.fail("expected an alignment such as \"top left\", \"middle center\" or \"bottom right\"");
}

// Layout -----------------------------------------------------------------------

namespace {

struct Line {
  std::u32string_view text;
  float width = 0;  // without the trailing spaces
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

class Measure {
 public:
  Measure(Font& font, int px) : font_(font), px_(px) {}
  // Pen movement for `c` following `prev` (0: first on the line).
  float step(char32_t prev, char32_t c) {
    const Glyph& g = font_.glyph(c, px_);
    float w = g.advance;
    if (prev) w += font_.kerning(font_.glyph(prev, px_), g, px_);
    return w;
  }
  float width(std::u32string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) w += step(i ? s[i - 1] : 0, s[i]);
    return w;
  }

 private:
  Font& font_;
  int px_;
};

// Greedy breaking: a line ends at the last space that lets it fit, or
// inside a word that is wider than the whole line; a line always keeps at
// least one character, so a narrow box cannot stall it.
void breakParagraph(std::u32string_view p, bool wrap, float maxWidth, Measure& m, std::vector<Line>& out) {
  size_t start = 0;
  size_t i = 0;
  float width = 0;
  size_t lastBreak = std::u32string_view::npos;  // a space with a word before it on this line
  bool word = false;
  while (i < p.size()) {
    const char32_t c = p[i];
    const float add = m.step(i > start ? p[i - 1] : 0, c);
    if (wrap && !isSpace(c) && i > start && width + add > maxWidth) {
      size_t next = i;
      if (lastBreak != std::u32string_view::npos) {
        out.push_back({p.substr(start, lastBreak - start), 0});
        next = lastBreak;
        while (next < i && isSpace(p[next])) ++next;
      } else {
        out.push_back({p.substr(start, i - start), 0});
      }
      start = next;
      // What moved to the new line is measured again (its first glyph has no kerning).
      width = 0;
      lastBreak = std::u32string_view::npos;
      word = false;
      for (size_t k = start; k < i; ++k) {
        width += m.step(k > start ? p[k - 1] : 0, p[k]);
        if (!isSpace(p[k])) word = true;
        else if (word && (k == start || !isSpace(p[k - 1]))) lastBreak = k;
      }
      continue;  // c again, on the new line
    }
    width += add;
    if (isSpace(c)) {
      if (word && (i == start || !isSpace(p[i - 1]))) lastBreak = i;
    } else {
      word = true;
    }
    ++i;
  }
  out.push_back({p.substr(start), 0});
}

}  // namespace

TextLayout layoutText(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style) {
  TextLayout result;
  if (font.empty()) return result;
  const int px = Font::pixelSize(style.size);
  std::u32string text = decodeUtf8(utf8);
  // "\r\n" and a lone "\r" end a line like "\n".
  std::u32string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') {
      clean.push_back(U'\n');
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    } else {
      clean.push_back(text[i]);
    }
  }

  if (clean.empty()) return result;

  Measure m(font, px);
  std::vector<Line> lines;
  std::u32string_view all(clean);
  for (size_t from = 0;;) {
    const size_t nl = all.find(U'\n', from);
    breakParagraph(all.substr(from, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - from), style.wrap,
                   box.width, m, lines);
    if (nl == std::u32string_view::npos) break;
    from = nl + 1;
  }

  const LineMetrics metrics = font.metrics(px);
  const float spacing = std::isfinite(style.lineSpacing) && style.lineSpacing > 0 ? style.lineSpacing : 1.0f;
  const float lineStep = metrics.lineHeight() * spacing;
  const float blockHeight = metrics.ascent + metrics.descent + lineStep * static_cast<float>(lines.size() - 1);
  float widest = 0;
  for (Line& line : lines) {
    line.width = m.width(line.text);
    widest = std::max(widest, line.width);
  }
  result.size = {widest, blockHeight};
  result.lines = static_cast<int>(lines.size());

  float top = box.yMax();
  if (style.alignment.vertical == VAlign::Middle) top = box.center().y + blockHeight / 2;
  if (style.alignment.vertical == VAlign::Bottom) top = box.y + blockHeight;

  const auto& pages = font.pages();
  float baseline = top - metrics.ascent;
  for (const Line& line : lines) {
    float pen = box.x;
    if (style.alignment.horizontal == HAlign::Center) pen = box.x + (box.width - line.width) / 2;
    if (style.alignment.horizontal == HAlign::Right) pen = box.xMax() - line.width;
    // Whole pixels: the glyph bitmaps were baked for the pixel grid.
    const float y = std::round(baseline);
    for (size_t i = 0; i < line.text.size(); ++i) {
      const char32_t c = line.text[i];
      const Glyph& g = font.glyph(c, px);
      if (i) pen += font.kerning(font.glyph(line.text[i - 1], px), g, px);
      if (g.page >= 0) {
        const float x = std::round(pen + g.offsetX);
        const AtlasPage& page = pages[size_t(g.page)];
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        GlyphQuad q;
        q.rect = {x, y + g.offsetTop - static_cast<float>(g.height), static_cast<float>(g.width),
                  static_cast<float>(g.height)};
        q.uvTopLeft = {g.atlasX / w, g.atlasY / h};
        q.uvBottomRight = {(g.atlasX + g.width) / w, (g.atlasY + g.height) / h};
        q.page = g.page;
        q.codepoint = c;
        result.quads.push_back(q);
      }
      pen += g.advance;
    }
    baseline -= lineStep;
  }
  return result;
}

// Fitting ----------------------------------------------------------------------

namespace {

// Half a pixel of slack: positions are rounded to whole pixels.
constexpr float kSlack = 0.5f;

bool wordsFit(Font& font, const std::u32string& text, int px, float width) {
  Measure m(font, px);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isSpace(text[i]) && text[i] != U'\n') continue;
    if (m.width(std::u32string_view(text).substr(start, i - start)) > width + kSlack) return false;
    start = i + 1;
  }
  return true;
}

std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out += encodeUtf8(c);
  return out;
}

}  // namespace

bool textFits(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style) {
  if (font.empty() || utf8.empty()) return true;
  const TextLayout laid = layoutText(font, utf8, box, style);
  if (laid.size.x > box.width + kSlack || laid.size.y > box.height + kSlack) return false;
  return !style.wrap || wordsFit(font, decodeUtf8(utf8), Font::pixelSize(style.size), box.width);
}

FittedText fitText(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style) {
  FittedText out{std::string(utf8), style, false, false};
  if (textFits(font, utf8, box, style)) return out;
  // Whole pixel sizes, the largest that fits, found by halving.
  const int top = Font::pixelSize(style.size);
  const int bottom = std::min(top, Font::pixelSize(std::max(style.minSize, 1.0f)));
  auto at = [&](int px) {
    TextStyle s = style;
    s.size = static_cast<float>(px);
    return s;
  };
  out.shrunk = bottom < top;
  if (textFits(font, utf8, box, at(bottom))) {
    int lo = bottom, hi = top - 1;  // lo fits; is there a larger one?
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (textFits(font, utf8, box, at(mid))) lo = mid;
      else hi = mid - 1;
    }
    out.style = at(lo);
    return out;
  }
  // Even the smallest size does not fit: keep the longest beginning that
  // fits with the ellipsis after it.
  out.style = at(bottom);
  out.cut = true;
  const std::u32string text = decodeUtf8(utf8);
  const std::u32string ellipsis = U"\u2026";
  size_t lo = 0, hi = text.size() - 1;
  auto cutTo = [&](size_t n) {
    std::u32string s = text.substr(0, n);
    while (!s.empty() && (isSpace(s.back()) || s.back() == U'\n')) s.pop_back();
    return encode(s + ellipsis);
  };
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (textFits(font, cutTo(mid), box, out.style)) lo = mid;
    else hi = mid - 1;
  }
  out.text = cutTo(lo);
  return out;
}

}  // namespace platform
