// Text from UTF-8 to glyph quads: decoding (bad bytes included), alignment,
// wrapping, newlines and kerning with the game's font.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

using platform::Font;
using platform::HAlign;
using platform::Rect;
using platform::TextLayout;
using platform::TextStyle;
using platform::VAlign;

namespace {

// The Unicode replacement character. The decoding cases expect it in place of broken bytes, and
// the layout test near the end looks for the same value as a quad's codepoint.
constexpr char32_t kBad = 0xFFFD;

// One decoding row. `what` becomes the test's name suffix, so it has to be unique among the rows
// and made of letters, digits or underscores.
struct Utf8Case {
  const char* what;
  // A std::string and not a char pointer, so a row can hold a NUL: NulKept passes its length, 3,
  // and all three bytes reach the decoder.
  std::string bytes;
  std::u32string expected;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Compares whole strings, so the number of replacement characters counts as much as their place. A
// sequence cut short after a valid start gives one: E2 82 before 'x' is a single kBad. Bytes that
// can't begin or continue a sequence give one each: 80 may not follow E0, so E0 80 AF gives three.
TEST_P(Utf8Test, DecodesToCodePoints) { EXPECT_EQ(platform::decodeUtf8(GetParam().bytes), GetParam().expected); }

// Limits walks the edges of the encoded lengths: 7F is the last one-byte character, C2 80 the
// first of two bytes, EF BF BF the last of three and F4 8F BF BF the last code point of all. In
// CutOffBeforeALetter the second D0 must not be swallowed with the first: it starts a new
// sequence, and D0 9A is К.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(
        Utf8Case{"Empty", "", U""}, Utf8Case{"Ascii", "Buy 42!", U"Buy 42!"},
        Utf8Case{"Cyrillic", "КОМФОРТ", U"КОМФОРТ"},
        Utf8Case{"CyrillicWithSpaces", "НЕДОСТАТОЧНО СРЕДСТВ !", U"НЕДОСТАТОЧНО СРЕДСТВ !"},
        Utf8Case{"ThreeAndFourBytes", "€ 😀", U"€ 😀"},
        Utf8Case{"Limits", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\x7F\x80\xFFFF\x10FFFF"},
        Utf8Case{"StrayContinuation", "a\x80z", {U'a', kBad, U'z'}},
        Utf8Case{"NeverValidLead", "\xFF\xFE", {kBad, kBad}},
        Utf8Case{"CutOffAtTheEnd", "ok\xD0", {U'o', U'k', kBad}},
        Utf8Case{"CutOffBeforeAscii", "\xE2\x82x", {kBad, U'x'}},
        Utf8Case{"CutOffBeforeALetter", "\xD0\xD0\x9A", {kBad, U'К'}},
        Utf8Case{"OverlongTwoBytes", "\xC0\xAF", {kBad, kBad}},
        Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", {kBad, kBad, kBad}},
        Utf8Case{"Surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        Utf8Case{"NulKept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const ::testing::TestParamInfo<Utf8Case>& p) { return std::string(p.param.what); });

struct Ink {
  // The bounds start inside out, so the first quad replaces all four. With no quads they stay that
  // way, left greater than right, and mean nothing.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

// Joins the quads' rectangles into one bounding box. Y grows upwards here, so the top comes from
// yMax and the bottom from y. Spaces have no quads and so add nothing to it.
Ink inkOf(const TextLayout& t) {
  Ink ink;
  for (const auto& q : t.quads) {
    ink.left = std::min(ink.left, q.rect.x);
    ink.right = std::max(ink.right, q.rect.xMax());
    ink.bottom = std::min(ink.bottom, q.rect.y);
    ink.top = std::max(ink.top, q.rect.yMax());
  }
  return ink;
}

// Edges are inclusive and there is no tolerance: a quad that touches the box's border is still
// inside, one a fraction over is not.
bool inside(const Rect& r, const Rect& box) {
  return r.x >= box.x && r.y >= box.y && r.xMax() <= box.xMax() && r.yMax() <= box.yMax();
}

// Each test gets a fresh fixture and so loads the font anew. `log` has to stay above `font`:
// members are initialised in the order they are declared, and loading the font uses the log.
class TextLayoutTest : public ::testing::Test {
 protected:
  platform::Log log;
  std::unique_ptr<Font> font = Font::load(Font::defaultPath(), log);

  // The defaults are left, top, wrapped, size 32; the style's other fields keep their own
  // defaults. The font is dereferenced without a check, so loading must have given an object, even
  // if an empty one.
  TextLayout lay(std::string_view text, Rect box, HAlign h = HAlign::Left, VAlign v = VAlign::Top, bool wrap = true,
                 float size = 32) {
    TextStyle style;
    style.size = size;
    style.alignment = {h, v};
    style.wrap = wrap;
    return platform::layoutText(*font, text, box, style);
  }
};

TEST_F(TextLayoutTest, NotEnoughMoneyIsOneQuadPerLetterCentredInItsRect) {
  ASSERT_FALSE(font->empty());
  const Rect box{100, 200, 800, 120};
  const TextLayout t = lay("НЕДОСТАТОЧНО СРЕДСТВ !", box, HAlign::Center, VAlign::Middle);
  // The text without its two spaces: 22 characters become 20 letters. Spaces make no quads, which
  // is why quad i can be compared with letter i below.
  const std::u32string letters = U"НЕДОСТАТОЧНОСРЕДСТВ!";
  ASSERT_EQ(t.quads.size(), letters.size());
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(t.quads[i].codepoint, letters[i]) << i;
    EXPECT_TRUE(inside(t.quads[i].rect, box)) << i;
    if (i) {
      EXPECT_GT(t.quads[i].rect.x, t.quads[i - 1].rect.x) << "letters run left to right";
    }
  }
  EXPECT_EQ(t.lines, 1);
  const Ink ink = inkOf(t);
  EXPECT_NEAR((ink.left + ink.right) / 2, box.center().x, 2);
  // The box's centre is (500, 260). Height gets the wider tolerance, 32 * 0.2 = 6.4, because
  // capitals do not fill the line evenly between ascent and descent.
  EXPECT_NEAR((ink.bottom + ink.top) / 2, box.center().y, 32 * 0.2f);
  EXPECT_NEAR(t.size.x, ink.right - ink.left, 8);  // advances against ink: the side bearings differ
  EXPECT_LT(t.size.x, box.width);
}

// Each quad's UVs frame its own bitmap in the atlas: texels one to one,
// with the glyph's ink in them.
TEST_F(TextLayoutTest, QuadsPointAtTheirGlyphsInTheAtlas) {
  const TextLayout t = lay("КОМФОРТ", {0, 0, 600, 100});
  ASSERT_EQ(t.quads.size(), 7u);
  const auto& pages = font->pages();
  for (const auto& q : t.quads) {
    const auto& page = pages.at(size_t(q.page));
    // The UVs are fractions of the page, so multiplying by its size gives texels. Adding 0.5
    // rounds to the nearest one; a plain cast would turn 63.999 into 63 and make the glyph a texel
    // too large or too small.
    const int x0 = int(q.uvTopLeft.x * page.width + 0.5f), y0 = int(q.uvTopLeft.y * page.height + 0.5f);
    const int x1 = int(q.uvBottomRight.x * page.width + 0.5f), y1 = int(q.uvBottomRight.y * page.height + 0.5f);
    EXPECT_EQ(x1 - x0, int(q.rect.width));
    EXPECT_EQ(y1 - y0, int(q.rect.height));
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += page.pixels[size_t(y) * page.width + size_t(x)];
    // The sum must exceed 2550, as much as ten fully covered texels, so a quad that points at an
    // empty part of the atlas fails even when its size is right.
    EXPECT_GT(ink, 255 * 10);
  }
}

struct AlignCase {
  HAlign h;
  VAlign v;
};

// TextLayoutTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// The box spans x 50 to 650 and y 80 to 380. Each axis is judged by itself, from the ink and not
// from the advances, so the left and right checks allow 4 units for the side bearings.
TEST_P(TextAlignTest, InkSitsOnTheAlignedSide) {
  const Rect box{50, 80, 600, 300};
  const float size = 32;
  const TextLayout t = lay("КОМФОРТ", box, GetParam().h, GetParam().v);
  const Ink ink = inkOf(t);
  ASSERT_FALSE(t.quads.empty());
  switch (GetParam().h) {
    case HAlign::Left: EXPECT_NEAR(ink.left, box.x, 4); break;
    case HAlign::Center: EXPECT_NEAR((ink.left + ink.right) / 2, box.center().x, 2); break;
    case HAlign::Right: EXPECT_NEAR(ink.right, box.xMax(), 4); break;
  }
  const auto m = font->metrics(32);
  switch (GetParam().v) {
    case VAlign::Top:  // capitals reach close to the ascent
      EXPECT_LE(ink.top, box.yMax());
      // With size 32 the slack is 9.6, so the ink's top must lie between 370.4 and 380.
      EXPECT_GE(ink.top, box.yMax() - size * 0.3f);
      break;
    case VAlign::Middle: EXPECT_NEAR((ink.bottom + ink.top) / 2, box.center().y, size * 0.2f); break;
    case VAlign::Bottom:  // capitals stand on the baseline, the descent above the bottom
      // The descent is a positive distance here: the baseline lies that far above the box's bottom
      // edge, and КОМФОРТ is expected to reach no lower than about there.
      EXPECT_NEAR(ink.bottom, box.y + m.descent, 2);
      break;
  }
}

// The axes are checked separately, so these seven pairs are enough to use each horizontal and each
// vertical value at least twice.
INSTANTIATE_TEST_SUITE_P(Cases, TextAlignTest,
                         ::testing::Values(AlignCase{HAlign::Left, VAlign::Top}, AlignCase{HAlign::Center, VAlign::Top},
                                           AlignCase{HAlign::Right, VAlign::Top}, AlignCase{HAlign::Left, VAlign::Middle},
                                           AlignCase{HAlign::Center, VAlign::Middle},
                                           AlignCase{HAlign::Right, VAlign::Bottom},
                                           AlignCase{HAlign::Left, VAlign::Bottom}));

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheWidth) {
  const float word = lay("КОМФОРТ", {0, 0, 1000, 100}).size.x;
  // One and a half words wide: one word fits, two do not, so three words need three lines. The
  // width is measured from the font, which keeps the test free of glyph sizes.
  const Rect box{0, 0, word * 1.5f, 400};
  const TextLayout t = lay("КОМФОРТ КОМФОРТ КОМФОРТ", box);
  EXPECT_EQ(t.lines, 3);
  ASSERT_EQ(t.quads.size(), 21u);
  // The width is that of a single word, so the space at a break is not counted in the line.
  EXPECT_NEAR(t.size.x, word, 0.01f);
  const float step = font->metrics(32).lineHeight();
  // Two steps for three lines: line height is the distance between baselines, and the outer edges
  // add only one ascent and one descent.
  EXPECT_NEAR(t.size.y, font->metrics(32).ascent + font->metrics(32).descent + 2 * step, 0.01f);
  for (int line = 0; line < 3; ++line) {
    // Each line starts at the left edge, one line height below the last.
    EXPECT_FLOAT_EQ(t.quads[size_t(line) * 7].rect.x, t.quads[0].rect.x);
    EXPECT_NEAR(t.quads[size_t(line) * 7].rect.y, t.quads[0].rect.y - line * step, 1);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(inside(t.quads[size_t(line) * 7 + size_t(i)].rect, box));
  }
}

// Without a space to break at, the wrapping has to split the word. The count of 12 quads shows
// that no letter is dropped or doubled at a split.
TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksInsideAndLosesNoLetter) {
  const Rect box{0, 0, 70, 1000};
  const TextLayout t = lay("НЕДОСТАТОЧНО", box);
  EXPECT_EQ(t.quads.size(), 12u);
  EXPECT_GT(t.lines, 3);
  for (const auto& q : t.quads) EXPECT_LE(q.rect.xMax(), box.xMax() + 1);
  // Narrower than a letter: one letter a line, still no stall.
  EXPECT_EQ(lay("ЖЖЖ", {0, 0, 1, 1000}).lines, 3);
}

TEST_F(TextLayoutTest, NewlinesBreakEvenWithoutWrapping) {
  // "\r\n" is one break and the lone "\r" another, which gives Coins, Монеты, an empty line and
  // Keys. The break characters make no quads: 5 + 6 + 4 = 15.
  const TextLayout t = lay("Coins\nМонеты\r\n\rKeys", {0, 0, 10, 1000}, HAlign::Left, VAlign::Top, false);
  EXPECT_EQ(t.lines, 4);  // the empty line counts
  EXPECT_EQ(t.quads.size(), 15u);
  // Unwrapped, a line runs past a narrow box.
  EXPECT_GT(t.size.x, 10);
  EXPECT_EQ(lay("КОМФОРТ КОМФОРТ", {0, 0, 10, 1000}, HAlign::Left, VAlign::Top, false).lines, 1);
}

TEST_F(TextLayoutTest, KerningPullsPairsTogether) {
  // Laid out alone, neither letter has a neighbour to kern with, so the sum is the unkerned width.
  // The pair must be more than one unit narrower.
  const float apart = lay("A", {0, 0, 500, 100}).size.x + lay("V", {0, 0, 500, 100}).size.x;
  const TextLayout pair = lay("AV", {0, 0, 500, 100});
  EXPECT_LT(pair.size.x, apart - 1);
  EXPECT_LT(font->kerning(font->glyph(U'A', 32), font->glyph(U'V', 32), 32), 0);
}

TEST_F(TextLayoutTest, BadBytesShowAsReplacementGlyphs) {
  // The literal is split because a hex escape takes every hex digit that follows: joined, the B
  // would become part of it.
  const TextLayout t = lay("A\xFF" "B", {0, 0, 500, 100});
  ASSERT_EQ(t.quads.size(), 3u);
  EXPECT_EQ(t.quads[1].codepoint, kBad);
}

// Empty text has zero lines, not one, so no ascent or descent is counted in its height either.
TEST_F(TextLayoutTest, EmptyTextIsNothing) {
  const TextLayout t = lay("", {0, 0, 500, 100});
  EXPECT_TRUE(t.quads.empty());
  EXPECT_EQ(t.lines, 0);
  EXPECT_EQ(t.size, platform::Vec2(0, 0));
}

// `h` and `v` are compared only when `ok` is true; in the refused rows they are fillers.
struct AlignmentText {
  const char* text;
  bool ok;
  HAlign h;
  VAlign v;
};

class AlignmentParseTest : public ::testing::TestWithParam<AlignmentText> {};

TEST_P(AlignmentParseTest, ReadsContentWords) {
  platform::TextAlignment a;
  ASSERT_EQ(platform::TextAlignment::parse(GetParam().text, a), GetParam().ok) << GetParam().text;
  if (GetParam().ok) {
    EXPECT_EQ(a, (platform::TextAlignment{GetParam().h, GetParam().v})) << GetParam().text;
  }
}

// The rows fix the grammar: case is ignored, the two words may come in either order, and an axis
// that is not named falls back to left or top. Two words for the same axis are refused, as are an
// unknown word and an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, AlignmentParseTest,
                         ::testing::Values(AlignmentText{"top left", true, HAlign::Left, VAlign::Top},
                                           AlignmentText{"middle center", true, HAlign::Center, VAlign::Middle},
                                           AlignmentText{"Right Bottom", true, HAlign::Right, VAlign::Bottom},
                                           AlignmentText{"centre", true, HAlign::Center, VAlign::Top},
                                           AlignmentText{"bottom", true, HAlign::Left, VAlign::Bottom},
                                           AlignmentText{"left right", false, HAlign::Left, VAlign::Top},
                                           AlignmentText{"sideways", false, HAlign::Left, VAlign::Top},
                                           AlignmentText{"", false, HAlign::Left, VAlign::Top}));


// A label that would overflow its box shrinks, down to its smallest size,
// and is then cut with an ellipsis; one that fits stays as it is.
TEST_F(TextLayoutTest, FittingShrinksThenCutsWithAnEllipsis) {
  ASSERT_FALSE(font->empty());
  struct Case {
    const char* text;
    Rect box;
    bool wrap;
    bool shrunk, cut;
  } cases[] = {
      {"ДВИГАТЕЛЬ", {0, 0, 400, 60}, false, false, false},
      {"АРЕНДА ЗА КЛЮЧИ", {0, 0, 240, 40}, false, true, false},
      {"ATUR ULANG TAMPILAN", {0, 0, 120, 40}, false, true, true},
      {"SEGERA LEBIH BANYAK MOBIL!", {0, 0, 200, 40}, true, true, false},  // wraps to two lines at a smaller size
      {"PENGATURAN", {0, 0, 60, 40}, true, true, true},                     // one word never breaks inside
  };
  for (const Case& c : cases) {
    TextStyle style;
    style.size = 32;
    style.minSize = 16;
    style.wrap = c.wrap;
    const platform::FittedText f = platform::fitText(*font, c.text, c.box, style);
    EXPECT_EQ(f.shrunk, c.shrunk) << c.text;
    EXPECT_EQ(f.cut, c.cut) << c.text;
    EXPECT_GE(f.style.size, 16) << c.text;
    // The result is measured again with the returned text and style, so it must really fit the
    // box, whichever way it was reached.
    EXPECT_TRUE(platform::textFits(*font, f.text, c.box, f.style)) << c.text << " -> " << f.text;
    if (c.cut) {
      EXPECT_EQ(f.style.size, 16) << "cut only at the smallest size: " << c.text;
      EXPECT_TRUE(f.text.ends_with("\u2026")) << f.text;
    } else {
      EXPECT_EQ(f.text, c.text);
    }
    if (!c.shrunk) {
      EXPECT_EQ(f.style.size, 32) << c.text;
    }
  }
}

}  // namespace
