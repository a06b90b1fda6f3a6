// The interface font: loading (and refusing broken files without a crash),
// glyphs baked on demand into atlas pages that never move what they hold.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

using platform::Font;
using platform::Glyph;

namespace {

// Stream buffer iterators copy each byte as it is, whitespace included. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Coverage of a glyph's bitmap in its page.
int inkOf(const Font& font, const Glyph& g) {
  // A glyph with nothing to draw has page -1, which becomes a huge index here and makes at()
  // throw. Call this only for glyphs that have a page.
  const auto& page = font.pages().at(size_t(g.page));
  int sum = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) sum += page.pixels[size_t(g.atlasY + y) * page.width + size_t(g.atlasX + x)];
  return sum;
}

class FontTest : public ::testing::Test {
 protected:
  // Declared before `font` because the font's initialiser uses it; members are built in this order
  // and destroyed in reverse.
  platform::Log log;
  std::unique_ptr<Font> font = Font::load(Font::defaultPath(), log);
  // The process id keeps test programs running side by side out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kx_font_test_" + std::to_string(::getpid()));

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string writeFile(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is handed to a loader.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }
};

TEST_F(FontTest, TheBuiltFontLoadsQuietly) {
  ASSERT_FALSE(font->empty()) << Font::defaultPath();
  EXPECT_TRUE(log.lines().empty());
  const auto m = font->metrics(32);
  EXPECT_GT(m.ascent, 20);
  EXPECT_GT(m.descent, 0);
  // A size covers the whole height from ascent to descent, and both are given as positive numbers.
  EXPECT_NEAR(m.ascent + m.descent, 32, 0.5f);
}

TEST_F(FontTest, BakesLatinAndCyrillicGlyphsOnce) {
  for (char32_t c : {U'A', U'Н', U'Ж', U'ф'}) {
    const Glyph& g = font->glyph(c, 32);
    // Index 0 is the TrueType glyph for characters a font lacks, so anything else means the letter
    // was really found.
    EXPECT_NE(g.index, 0) << "U+" << std::hex << uint32_t(c);
    ASSERT_EQ(g.page, 0);
    EXPECT_GT(g.width, 5);
    EXPECT_GT(g.height, 5);
    EXPECT_GT(g.advance, 10);
    // At 255 for a fully covered pixel, this asks for the worth of more than ten solid pixels,
    // which a blank box of the right size would fail.
    EXPECT_GT(inkOf(*font, g), 255 * 10);
  }
  // Kept as a number because the page itself changes with later bakes. An unchanged revision shows
  // that the repeated request drew nothing.
  const int revision = font->pages()[0].revision;
  const Glyph& again = font->glyph(U'Ж', 32);
  EXPECT_EQ(font->pages()[0].revision, revision) << "a glyph already baked is not baked again";
  // Another size is another glyph, bigger.
  const Glyph& bigger = font->glyph(U'Ж', 64);
  // Twice the size should give about twice the height; asking for half as much again leaves room
  // for rounding. `again` is read after another glyph() call, so references to glyphs must survive
  // new bakes.
  EXPECT_GT(bigger.height, again.height * 3 / 2);
  EXPECT_GT(font->pages()[0].revision, revision);
}

// Sizes round to the nearest pixel and stay within 1 to 8192. Converting NaN or infinity to an
// integer is undefined in C++, so both have to be dealt with before the conversion.
TEST(FontSizeTest, AnySizeBecomesAWholePixelSize) {
  EXPECT_EQ(Font::pixelSize(31.6f), 32);
  EXPECT_EQ(Font::pixelSize(0), 1);
  EXPECT_EQ(Font::pixelSize(-5), 1);
  EXPECT_EQ(Font::pixelSize(std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(Font::pixelSize(std::numeric_limits<float>::infinity()), 8192);
}

TEST_F(FontTest, SpacesHaveAnAdvanceButNothingToDraw) {
  const Glyph& space = font->glyph(U' ', 32);
  EXPECT_EQ(space.page, -1);
  EXPECT_GT(space.advance, 5);
}

TEST_F(FontTest, MissingCharactersShowTheReplacementGlyph) {
  const Glyph& replacement = font->glyph(0xFFFD, 32);
  // Without this check the next one could pass for the wrong reason, with both lookups falling
  // back to index 0.
  ASSERT_NE(replacement.index, 0) << "the font has U+FFFD";
  EXPECT_EQ(font->glyph(0x10FFFD, 32).index, replacement.index);  // private use: not in the font
}

TEST_F(FontTest, FullPagesStartNewOnesAndKeepWhatTheyHold) {
  platform::Log quiet;
  auto small = Font::load(Font::defaultPath(), quiet, 64);
  // A copy, not a reference, so the comparisons below use the values from before the other letters
  // were packed.
  const Glyph first = small->glyph(U'Ж', 24);
  const int firstInk = inkOf(*small, first);
  // These are 64 consecutive code points, enough at this size to overflow several pages of 64 x 64
  // pixels.
  for (char32_t c = U'А'; c <= U'я'; ++c) small->glyph(c, 24);
  EXPECT_GT(small->pages().size(), 2u);
  for (const auto& page : small->pages()) {
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.pixels.size(), 64u * 64u);
  }
  const Glyph& later = small->glyph(U'Ж', 24);
  EXPECT_EQ(later.page, first.page);
  EXPECT_EQ(later.atlasX, first.atlasX);
  EXPECT_EQ(later.atlasY, first.atlasY);
  // The same place is not enough: equal ink also shows that no later glyph was painted over this
  // one.
  EXPECT_EQ(inkOf(*small, later), firstInk);
  // Every glyph sits inside its page, with no overlap with the next one packed.
  for (char32_t c = U'А'; c <= U'я'; ++c) {
    const Glyph& g = small->glyph(c, 24);
    ASSERT_GE(g.page, 0);
    EXPECT_LE(g.atlasX + g.width, 64);
    EXPECT_LE(g.atlasY + g.height, 64);
  }
  // Sizes are capped at the page size, so even a huge request fits a page.
  const Glyph& huge = small->glyph(U'Ж', 1000);
  ASSERT_GE(huge.page, 0);
  EXPECT_LE(huge.atlasX + huge.width, 64);
  EXPECT_LE(huge.atlasY + huge.height, 64);
}

// `bytes` makes the file's content, and a null pointer means no file is written at all. `message`
// is only a part of the expected log line.
struct BadFile {
  const char* what;
  std::vector<char> (*bytes)();
  const char* message;
};

// FontTest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadFontTest : public FontTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFontTest, LogsOneLineAndLaysOutNothing) {
  const std::string path = GetParam().bytes ? writeFile("font.ttf", GetParam().bytes()) : (dir / "none.ttf").string();
  platform::Log badLog;
  auto bad = Font::load(path, badLog);
  // A failed load still returns an object, an empty one, so callers can ask it for glyphs and
  // layouts without a null check.
  EXPECT_TRUE(bad->empty());
  const auto lines = badLog.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find(GetParam().message), std::string::npos) << lines[0].text;
  EXPECT_EQ(bad->glyph(U'A', 32).page, -1);
  const auto layout = platform::layoutText(*bad, "НЕДОСТАТОЧНО СРЕДСТВ !", {0, 0, 500, 100}, {});
  EXPECT_TRUE(layout.quads.empty());
  EXPECT_EQ(layout.lines, 0);
  EXPECT_TRUE(bad->pages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFontTest,
    ::testing::Values(BadFile{"Missing", nullptr, "could not be read"},
                      BadFile{"Empty", [] { return std::vector<char>{}; }, "is not a TrueType font"},
                      BadFile{"Text", [] { return std::vector<char>(4096, 'x'); }, "is not a TrueType font"},
                      BadFile{"CutOff",
                              [] {
                                auto d = readAll(Font::defaultPath());
                                d.resize(d.size() / 3);
                                return d;
                              },
                              "is not a TrueType font"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.what); });

// Reads four bytes, highest first, as font files store them: 00 01 02 03 gives 66051. The cast
// stops a signed char from spreading its sign over the upper bits. The caller must make sure four
// bytes exist at `at`.
uint32_t big32(const std::vector<char>& d, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | uint8_t(d[at + i]);
  return v;
}

// The font with every glyph's outline offset (its 'loca' entries, long
// form in this font) pointing far past the end of the file.
std::vector<char> outlinesOutside() {
  auto d = readAll(Font::defaultPath());
  const size_t tables = uint8_t(d[4]) << 8 | uint8_t(d[5]);
  for (size_t i = 0; i < tables; ++i) {
    // The table directory follows a 12-byte header, with 16 bytes per table: tag, checksum,
    // offset, length. The third record thus starts at 12 + 2 x 16 = 44.
    const size_t record = 12 + i * 16;
    if (std::string(d.data() + record, 4) != "loca") continue;
    const size_t at = big32(d, record + 8), length = big32(d, record + 12);
    for (size_t k = 0; k + 4 <= length; k += 4) {
      // Each entry is 256 bytes past the one before, since k grows by 4. A glyph's length is the
      // gap to the next entry, so equal offsets would only make the glyphs empty, like a space,
      // and not test the bounds.
      const uint32_t far = uint32_t(d.size()) + uint32_t(k) * 64;
      for (size_t b = 0; b < 4; ++b) d[at + k + b] = char(far >> (24 - 8 * b));
    }
  }
  return d;
}

TEST_F(FontTest, GlyphsPointingOutsideTheFileShowNothing) {
  platform::Log badLog;
  auto bad = Font::load(writeFile("far.ttf", outlinesOutside()), badLog);
  ASSERT_FALSE(bad->empty()) << "the table directory itself is fine";
  // The bad offsets come into play when a glyph is asked for, not at loading, and end in the same
  // page -1 as a glyph with no ink.
  EXPECT_EQ(bad->glyph(U'Ж', 32).page, -1);
  EXPECT_TRUE(platform::layoutText(*bad, "КОМФОРТ AV", {0, 0, 500, 100}, {}).quads.empty());
}

}  // namespace
