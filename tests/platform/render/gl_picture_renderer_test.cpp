// Car pictures drawn from the cars' models: filled with the car in its own
// paint on a clear background, and different body styles give clearly
// different silhouettes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/boot.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/picture_renderer.h"
#include "support/gl_context.h"

namespace {

using namespace platform;

// Renders cars from the game's own content through PictureRenderer and judges the masks it
// returns. ShippedCars boots that content into a world and hands out car templates, picture
// renders one at a fixed size, and shared compares the coverage of two. The tests look at paint
// and background, at how far silhouettes differ, at an OpenGL ES context, and at what a render
// leaves behind in the caller's GL state. Each test makes its GL context before the renderer.
constexpr int kPictureWidth = 256, kPictureHeight = 112;

struct ShippedCars {
  // Declared before the world, which is constructed from it: members are initialised in the order
  // they are declared.
  platform::ManualClock clock;
  World world{clock};
  // Constructors cannot use ASSERT, so a failed boot is recorded here and the test runs on.
  ShippedCars() { EXPECT_TRUE(game::boot(world, KX_CONTENT_DIR)); }
  const GameObject& car(const std::string& name) { return world.templates().get(name); }
};

PictureMask picture(PictureRenderer& renderer, const GameObject& car) {
  PictureMask out;
  std::string error;
  EXPECT_TRUE(renderer.render(car, kPictureWidth, kPictureHeight, &out, &error)) << error;
  return out;
}

// Share of the pixels covered by either picture that both cover.
float shared(const PictureMask& a, const PictureMask& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.coverage.size(); ++i) {
    // A pixel counts as covered from 128 upwards, so edge pixels fall on one side or the other
    // instead of counting in part.
    const bool in = a.coverage[i] > 127, other = b.coverage[i] > 127;
    both += in && other;
    either += in || other;
  }
  return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}

TEST(GlPictureRenderer, ACarsPictureIsTheCarInItsPaintOnAClearBackground) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  ShippedCars game;
  PictureRenderer renderer;
  // The paint's strongest channel: orange, blue and green cars.
  const struct {
    const char* car;
    int channel;
  } cases[] = {{"cars/hyper", 0}, {"cars/pickup", 2}, {"cars/roadster", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car);
    const MeshRenderer* paint = game.car(c.car).getComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(paint, nullptr);
    // Makes sure that the first MeshRenderer found in the car is the painted body and not some
    // other part.
    ASSERT_EQ(paint->gameObject().name(), "Body");
    const PictureMask p = picture(renderer, game.car(c.car));
    ASSERT_EQ(p.width, kPictureWidth);
    ASSERT_EQ(p.height, kPictureHeight);
    // One coverage byte goes with four colour bytes, so pixel i has its colour at i * 4.
    ASSERT_EQ(p.rgba.size(), p.coverage.size() * 4);
    double sum[3] = {};
    int covered = 0;
    for (size_t i = 0; i < p.coverage.size(); ++i) {
      // Partly covered edge pixels are left out, so the average is taken over solid car pixels
      // only.
      if (p.coverage[i] < 255) continue;
      ++covered;
      for (int k = 0; k < 3; ++k) sum[k] += p.rgba[i * 4 + k];
    }
    // More than 7168 of the 28672 pixels.
    EXPECT_GT(covered, kPictureWidth * kPictureHeight / 4) << "the car fills its picture";
    // Rows follow one another, so the corners are at 0, 255, 28416 and 28671.
    for (int corner : {0, kPictureWidth - 1, kPictureWidth * (kPictureHeight - 1), kPictureWidth * kPictureHeight - 1}) EXPECT_EQ(p.coverage[corner], 0) << corner;
    // The distance from the start of sum to its largest entry is the channel's index: 0 red, 1
    // green, 2 blue.
    const int strongest = static_cast<int>(std::max_element(sum, sum + 3) - sum);
    EXPECT_EQ(strongest, c.channel) << sum[0] / covered << " " << sum[1] / covered << " " << sum[2] / covered;
  }
}

TEST(GlPictureRenderer, BodyStylesGiveClearlyDifferentSilhouettes) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  ShippedCars game;
  PictureRenderer renderer;
  const PictureMask hatch = picture(renderer, game.car("cars/rally"));
  // Drawing the same car again has to give the same mask, or the limits below would say nothing
  // about the shapes.
  EXPECT_FLOAT_EQ(shared(hatch, picture(renderer, game.car("cars/rally"))), 1.0f);
  // A hatchback, a pickup and a hypercar, each against the others.
  const struct {
    const char *one, *other;
  } pairs[] = {{"cars/rally", "cars/pickup"}, {"cars/rally", "cars/hyper"}, {"cars/pickup", "cars/hyper"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(p.one) + " against " + p.other);
    EXPECT_LT(shared(picture(renderer, game.car(p.one)), picture(renderer, game.car(p.other))), 0.8f);
  }
}

// As a browser would draw it: the same program on an OpenGL ES 3.0 context.
TEST(GlPictureRenderer, DrawsOnOpenGlEs3Too) {
  testing_support::GlContext gl(true);
  KX_NEED_GL(gl);
  ShippedCars game;
  PictureRenderer renderer;
  const PictureMask p = picture(renderer, game.car("cars/hyper"));
  int covered = 0;
  for (uint8_t c : p.coverage) covered += c == 255;
  EXPECT_GT(covered, kPictureWidth * kPictureHeight / 4);
}

TEST(GlPictureRenderer, NothingToDrawIsRefusedAndTheCallersTargetIsKept) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  ShippedCars game;
  PictureRenderer renderer;
  testing_support::Framebuffer target(64, 48);
  // An offset viewport that fills neither the target nor a picture, so that a renderer resetting
  // it to either size would be noticed.
  glViewport(3, 4, 50, 40);
  // An object without any mesh, the case that render has to refuse.
  GameObject& empty = game.world.createObject("Empty");
  PictureMask out;
  std::string error;
  EXPECT_FALSE(renderer.render(empty, kPictureWidth, kPictureHeight, &out, &error));
  EXPECT_EQ(error, "nothing to draw");
  EXPECT_TRUE(out.rgba.empty());
  // Read after the refused render and just before a successful one, so the comparison below covers
  // the successful one.
  GLint before = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
  picture(renderer, game.car("cars/suv"));
  GLint after = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 40}));
}

}  // namespace
