// The pictures painted by code: the avatars are round, coloured and unlike
// each other, the loading road melts into the screen at its top and sides,
// flags show their stripes, each maker has a badge of its own, and laying
// one picture over another keeps within the one below.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "platform/render/drawn_pictures.h"

namespace {

using namespace platform;

// Pixels are stored row by row from the top, four bytes each, with alpha as the fourth. There is
// no range check, so x and y must lie inside the picture.
uint8_t alphaAt(const PictureMask& p, int x, int y) { return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3]; }

// Distinct colours, each channel in steps of 32, among the opaque pixels.
size_t colours(const PictureMask& p) {
  // Each channel is cut to 0 to 7 and the three are packed into one number: (255, 128, 0) gives 7
  // * 64 + 4 * 8 + 0 = 480. The coarse steps keep slight shading from counting as many colours,
  // and skipping pixels that are not fully opaque leaves out soft edges.
  std::set<int> seen;
  for (size_t i = 0; i < p.coverage.size(); ++i)
    if (p.rgba[i * 4 + 3] == 255) seen.insert(p.rgba[i * 4] / 32 * 64 + p.rgba[i * 4 + 1] / 32 * 8 + p.rgba[i * 4 + 2] / 32);
  return seen.size();
}

TEST(DrawnPictures, AvatarsAreRoundColouredAndEachItsOwn) {
  std::set<std::vector<uint8_t>> pictures;
  for (const char* name : {"avatars/driver", "avatars/helmet", "avatars/wheel"}) {
    SCOPED_TRACE(name);
    PictureMask p;
    ASSERT_TRUE(drawPicture(name, 96, 96, &p));
    ASSERT_EQ(p.width, 96);
    ASSERT_EQ(p.height, 96);
    ASSERT_EQ(p.rgba.size(), 96u * 96u * 4u);
    // A round picture leaves the four corners of its square clear.
    for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 95}, {95, 95}}) EXPECT_EQ(alphaAt(p, x, y), 0);
    EXPECT_EQ(alphaAt(p, 48, 48), 255);
    // Row 4 is 44 pixels above the centre of a picture whose half height is 48, so the disc has to
    // fill nearly the whole square.
    EXPECT_EQ(alphaAt(p, 48, 4), 255) << "the disc reaches the edge";
    EXPECT_GE(colours(p), 5u) << "a drawing, not a plain disc";
    // The mask holds its opacity twice, in coverage and in the alpha bytes, and the two must agree
    // at each pixel. The assert stops at the first difference instead of reporting up to 9216 of
    // them.
    for (size_t i = 0; i < p.coverage.size(); ++i) ASSERT_EQ(p.coverage[i], p.rgba[i * 4 + 3]);
    pictures.insert(p.rgba);
  }
  EXPECT_EQ(pictures.size(), 3u);
}

TEST(DrawnPictures, TheLoadingRoadFadesOutAtItsTopAndSides) {
  PictureMask p;
  ASSERT_TRUE(drawPicture("loading/road", 300, 100, &p));
  // Clear at the very edges (within a pixel's worth).
  EXPECT_LT(alphaAt(p, 150, 0), 8);
  // The sides are measured on row 90, near the bottom, where the fade at the top plays no part:
  // the middle of that same row is fully opaque.
  EXPECT_LT(alphaAt(p, 0, 90), 8);
  EXPECT_LT(alphaAt(p, 299, 90), 8);
  EXPECT_LT(alphaAt(p, 20, 90), alphaAt(p, 60, 90)) << "fading in from the side";
  EXPECT_EQ(alphaAt(p, 150, 90), 255);
  EXPECT_EQ(alphaAt(p, 150, 55), 255) << "the sky is solid by the horizon";
  EXPECT_GE(colours(p), 8u);
}

TEST(DrawnPictures, FlagsShowTheirCountrysStripesOnACard) {
  const struct {
    const char* name;
    Vec3 top, bottom;  // the stripes' colours, roughly
  } cases[] = {{"flags/ru", {0.96f, 0.96f, 0.96f}, {0.82f, 0.12f, 0.12f}},
               {"flags/de", {0.08f, 0.08f, 0.08f}, {1.0f, 0.8f, 0.1f}},
               // the tuning shop's flags, named by their stripes as the car's flag cloth wears them
               {"flags/green_white_red", {0.1f, 0.55f, 0.25f}, {0.8f, 0.1f, 0.12f}},
               {"flags/black_red_gold", {0.08f, 0.08f, 0.08f}, {1.0f, 0.8f, 0.1f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureMask p;
    ASSERT_TRUE(drawPicture(c.name, 96, 64, &p));
    EXPECT_EQ(alphaAt(p, 0, 0), 0) << "rounded corners";
    // Samples the middle column (48 of 96), away from the rounded corners, and scales the bytes to
    // 0 to 1 to match the colours in the table.
    auto colourAt = [&](int y) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * 96 + 48) * 4];
      return Vec3(px[0], px[1], px[2]) / 255.0f;
    };
    // On a card 64 rows high, row 50 lies in the bottom third and row 14 in the top third. The
    // limit is a distance over three channels: 0.2 allows about 0.115 in each when they are
    // equally off.
    EXPECT_LT(glm::length(colourAt(50) - c.bottom), 0.1f);
    EXPECT_LT(glm::length(colourAt(14) - c.top), 0.2f) << "under the sheen";
  }
  // In turn: two stripes instead of three, a colour that is not known, a trailing underscore, a
  // fourth stripe, and no stripes at all.
  for (const char* unknown : {"flags/white_blue", "flags/pink_white_red", "flags/white_blue_red_", "flags/white_blue_red_gold", "flags/"})
    EXPECT_FALSE(drawPicture(unknown, 96, 64, nullptr)) << unknown;
  PictureMask world;
  ASSERT_TRUE(drawPicture("flags/world", 96, 64, &world));
  EXPECT_GE(colours(world), 5u);
}

// Every badge the case reveal can show, from its content.
std::set<std::string> shippedBadges() {
  std::set<std::string> names;
  // Searches the whole tree for strings beginning with "logos/", so the test does not depend on
  // where the file keeps them. It is a std::function because a plain lambda cannot call itself by
  // name. Iterating over an object yields its values, so keys are not collected.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_string() && j.get<std::string>().rfind("logos/", 0) == 0) names.insert(j.get<std::string>());
    if (j.is_structured())
      for (const auto& item : j) walk(item);
  };
  std::ifstream in(std::string(KX_CONTENT_DIR) + "/garage/cases.json");
  walk(nlohmann::json::parse(in));
  return names;
}

TEST(DrawnPictures, EveryMakerGetsItsOwnBadgeAndKeepsIt) {
  const std::set<std::string> names = shippedBadges();
  // Without a minimum, an empty set would skip the loop and pass.
  ASSERT_GE(names.size(), 15u);
  std::set<std::vector<uint8_t>> seen;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    PictureMask p, again;
    ASSERT_TRUE(drawPicture(name, 64, 64, &p));
    // Drawing the same name twice must give identical bytes, so a badge cannot depend on chance or
    // on what was drawn before it.
    ASSERT_TRUE(drawPicture(name, 64, 64, &again));
    EXPECT_EQ(p.rgba, again.rgba);
    EXPECT_EQ(alphaAt(p, 32, 32), 255);
    EXPECT_GE(colours(p), 3u);
    seen.insert(p.rgba);
  }
  // The set holds whole pictures, so two names painted alike collapse into one entry and the count
  // falls short.
  EXPECT_EQ(seen.size(), names.size()) << "two makers share a badge";
}

TEST(DrawnPictures, OtherNamesAreLeftToThePicturesFile) {
  // One mask is shared by all the refused calls and is not cleared in between, so its being empty
  // at the end shows that none of them wrote pixels into it.
  PictureMask p;
  for (const char* name : {"avatars/unknown", "cars/sedan", "", "loading", "logos/", "flags/xx"}) EXPECT_FALSE(drawPicture(name, 64, 64, &p)) << name;
  // The name is a known one here; the zero width alone is the reason for the refusal.
  EXPECT_FALSE(drawPicture("avatars/helmet", 0, 64, &p));
  EXPECT_TRUE(p.rgba.empty());
}

TEST(DrawnPictures, LayingOverBlendsByCoverAndStaysInside) {
  // Builds a picture of one colour, filling coverage with the same value as alpha to keep the two
  // in agreement.
  auto plain = [](int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    PictureMask p;
    p.width = w;
    p.height = h;
    p.coverage.assign(static_cast<size_t>(w) * h, a);
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
  };
  PictureMask below = plain(4, 4, 0, 0, 255, 255);
  // Index 15 is the pixel at (3, 3). Its alpha is cleared but its bytes stay blue, so the check on
  // it would reveal blue leaking in from a pixel that cannot be seen.
  below.coverage[15] = below.rgba[15 * 4 + 3] = 0;  // a clear corner
  const PictureMask half = plain(3, 3, 255, 0, 0, 128);
  // Placed at (2, 2), the 3 by 3 picture would cover columns and rows 2 to 4. The picture below
  // ends at 3, so just four pixels may change, and writing the rest would run into the next row or
  // past the end.
  layOver(below, half, 2, 2);  // reaches out past the right and bottom edges
  const uint8_t* mixed = &below.rgba[(2 * 4 + 2) * 4];
  // An alpha of 128 is 128 / 255, about 0.502. Red becomes 255 * 0.502 = 128 and the blue below
  // keeps 255 * 0.498 = 127, while the result stays fully opaque.
  EXPECT_NEAR(mixed[0], 128, 1);
  EXPECT_NEAR(mixed[2], 127, 1);
  EXPECT_EQ(mixed[3], 255);
  const uint8_t* corner = &below.rgba[15 * 4];
  EXPECT_EQ(corner[0], 255) << "over a clear pixel the colour is the picture's own";
  // Nothing opaque lies beneath this pixel, so it takes the upper picture's alpha of 128, and
  // coverage has to follow.
  EXPECT_EQ(corner[3], 128);
  EXPECT_EQ(below.coverage[15], 128);
  // Pixel (1, 1) touches the covered area diagonally, so a placement off by one would turn it
  // reddish.
  EXPECT_EQ(below.rgba[(1 * 4 + 1) * 4 + 2], 255) << "outside the picture nothing changes";
  EXPECT_EQ(below.rgba[(1 * 4 + 1) * 4 + 0], 0);
}

}  // namespace
