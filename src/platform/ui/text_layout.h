#pragma once
// Text laid out in a rectangle: UTF-8 to code points, lines broken at
// spaces (or inside a word too long for a line) and at newlines, kerning,
// alignment. The result is one quad per visible glyph: where to draw it on
// the screen and which part of the font's atlas page to draw there.
// Text that does not fit the rectangle's height still lays out (it
// overflows the rectangle, as it would on screen).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Font;

// Invalid or truncated sequences, overlong forms, surrogates and values
// past U+10FFFF each become one U+FFFD (per maximal bad subsequence).
std::u32string decodeUtf8(std::string_view utf8);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// In content: "top left", "middle center", "bottom right", ... (either
// word order; "centre" and "left"/"top" alone work too).
struct TextAlignment {
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;

  bool operator==(const TextAlignment&) const = default;
  static bool parse(std::string_view text, TextAlignment& out);
  static void loadField(TextAlignment& a, const Json& j, LoadContext& c);
};

struct TextStyle {
  float size = 32;  // pixels: ascent to descent of the font
  TextAlignment alignment;
  bool wrap = true;
  float lineSpacing = 1;  // times the font's line height
  // Smallest size a text may shrink to so that it fits its box (fitText);
  // 0 or at least `size`: it never shrinks.
  float minSize = 0;
};

struct GlyphQuad {
  Rect rect;            // screen pixels from the bottom-left
  Vec2 uvTopLeft;       // atlas coordinates (0..1) of the rect's top-left corner
  Vec2 uvBottomRight;
  int page = 0;         // index into Font::pages()
  char32_t codepoint = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size{0, 0};  // widest line and the lines' total height
  int lines = 0;
};

TextLayout layoutText(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style);

// Whether the text sits inside the box at the style's size: no line wider
// than the box, the lines no taller than it, and (when wrapping) no word so
// long that it must be broken inside.
bool textFits(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style);

// A text made to keep to its box: it shrinks (down to style.minSize) until
// it fits, and what still does not fit at the smallest size is cut at the
// end with an ellipsis.
struct FittedText {
  std::string text;  // the text as given, or its cut beginning and "…"
  TextStyle style;   // at the size it fits
  bool shrunk = false;
  bool cut = false;
};
FittedText fitText(Font& font, std::string_view utf8, const Rect& box, const TextStyle& style);

}  // namespace platform
