// Pictures drawn from recipes: the shapes' masks, outlines, the folder
// recipe, and broken or missing recipes logged and left out.

#include "platform/ui/picture_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

using platform::PictureMask;
using platform::PictureRecipe;

namespace {

// Reads one pixel by fractional position, so a probe means the same place at any mask size. At
// width 64, (0.5, 0.04) is column 32, row 2, index 2 * 64 + 32 = 160. Row 0 is the top. The min
// keeps u or v of exactly 1 on the last pixel instead of one past it.
int at(const PictureMask& m, float u, float v) {  // u, v: 0..1 across, from the top-left
  const int x = std::min(m.width - 1, static_cast<int>(u * static_cast<float>(m.width)));
  const int y = std::min(m.height - 1, static_cast<int>(v * static_cast<float>(m.height)));
  return m.coverage[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)];
}

TEST(PictureMaskTest, ShapesCoverTheirInsideAndNotTheirOutside) {
  PictureRecipe star;
  star.shape = PictureRecipe::Shape::Star;
  const PictureMask s = platform::rasterize(star);
  ASSERT_EQ(s.width, 64);
  EXPECT_EQ(at(s, 0.5f, 0.5f), 255);   // the middle
  EXPECT_GT(at(s, 0.5f, 0.04f), 128);  // the top point, upright
  EXPECT_EQ(at(s, 0.02f, 0.02f), 0);   // the corners are empty
  EXPECT_EQ(at(s, 0.5f, 0.97f), 0);    // between the two lower points

  // Reuses the star with nothing but the outline changed, so the middle going from 255 to 0 comes
  // from hollowing alone. The upper probe moves from row 2 to row 3.
  star.outline = 0.15f;
  const PictureMask hollow = platform::rasterize(star);
  EXPECT_EQ(at(hollow, 0.5f, 0.5f), 0);
  EXPECT_GT(at(hollow, 0.5f, 0.06f), 128);

  PictureRecipe box;
  box.shape = PictureRecipe::Shape::Rounded;
  box.radius = 0.5f;
  box.size = 32;
  const PictureMask b = platform::rasterize(box);
  EXPECT_EQ(b.width, 32);
  // On a 32-pixel mask this is column 16, row 2; the corner probe below is pixel (0, 0).
  EXPECT_EQ(at(b, 0.5f, 0.08f), 255);  // just inside an edge, at its middle
  EXPECT_EQ(at(b, 0.01f, 0.01f), 0);   // a rounded-off corner
  // Edges are smoothed: some coverage is partial.
  int partial = 0;
  // Each comparison adds 0 or 1, so this counts pixels neither empty nor full.
  for (uint8_t c : b.coverage) partial += c > 0 && c < 255;
  EXPECT_GT(partial, 0);
}

class PictureBookTest : public ::testing::Test {
 protected:
  // Passes the JSON through a real file, since the book loads from a path. The unnamed stream
  // closes at the end of its statement, so the text is on disk before load reads it. The file is
  // gone before a test calls find.
  std::unique_ptr<platform::PictureBook> load(const std::string& json) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kx_pictures.json";
    std::ofstream(path) << json;
    auto book = platform::PictureBook::load(path.string(), log);
    std::filesystem::remove(path);
    return book;
  }
  platform::Log log;
};

TEST_F(PictureBookTest, BrokenRecipesAreLeftOutAndTheRestLoad) {
  auto book = load(R"({
    "good": {"shape": "circle"},
    "odd": {"shape": "hexagon"},
    "tiny": {"shape": "star", "size": 1},
    "flat": {"shape": "polygon", "points": [[0, 0], [1, 1]]},
    "logos/*": {"shape": "rounded"}
  })");
  EXPECT_EQ(book->size(), 2u);
  EXPECT_TRUE(log.contains("picture 'odd': unknown shape 'hexagon'"));
  EXPECT_TRUE(log.contains("picture 'tiny': 'size' must be"));
  EXPECT_TRUE(log.contains("picture 'flat': a polygon needs"));
  ASSERT_NE(book->find("good"), nullptr);
  EXPECT_EQ(book->find("good"), book->find("good"));  // drawn once
  EXPECT_NE(book->find("logos/anything"), nullptr);   // the folder's recipe
  EXPECT_EQ(book->find("icons/none"), nullptr);
  // Asked twice on purpose: the count below must find one log line for two misses.
  EXPECT_EQ(book->find("icons/none"), nullptr);
  int mentions = 0;
  for (const auto& line : log.lines()) mentions += line.text.find("'icons/none'") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

// Both failures still return a book, not null, so a caller can ask its size straight away.
TEST_F(PictureBookTest, AnUnreadableFileLeavesAnEmptyBook) {
  auto garbled = load("{not json");
  EXPECT_EQ(garbled->size(), 0u);
  EXPECT_TRUE(log.contains("is not a JSON object of recipes"));
  auto missing = platform::PictureBook::load("/nonexistent/pictures.json", log);
  EXPECT_EQ(missing->size(), 0u);
  EXPECT_TRUE(log.contains("cannot read /nonexistent/pictures.json"));
}

TEST(ShippedPicturesTest, EveryPictureTheContentNamesHasARecipe) {
  platform::Log log;
  const std::filesystem::path file = std::filesystem::path(KX_CONTENT_DIR) / "pictures.json";
  auto book = platform::PictureBook::load(file.string(), log);
  // Checked before the lookups, so a message here can come only from loading the file.
  EXPECT_TRUE(log.lines().empty());
  for (const char* name : {"icons/star_filled", "icons/star_outline", "icons/tick", "icons/police", "icons/hyper",
                           "flags/ru", "logos/apex"})
    EXPECT_NE(book->find(name), nullptr) << name;
}

}  // namespace
