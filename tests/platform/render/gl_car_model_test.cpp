// Cars made by code, drawn: two body styles give clearly different
// outlines seen from the side.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/car_model.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "support/gl_context.h"
#include "support/test_world.h"

namespace {

using namespace platform;

// Draws cars offscreen and judges them by the pixels read back. For the first two tests carPicture
// builds a fresh world with a camera, a body and four wheels; sideOutline turns its picture into a
// mask of the pixels that are not sky, and overlap compares two masks. The last test sets up its
// own scene to compare the ground close to a car with the ground further off. A GL context has to
// exist before any of this runs, so each test makes one first.
constexpr int kCarWidth = 320, kCarHeight = 160;

// A car of the shape with its four wheels, seen from its left side (or from
// `from`), as its picture's RGBA rows from the bottom.
std::vector<uint8_t> carPicture(const CarShape& shape, Vec3 from = Vec3(-12, 0.8f, 0), bool lightsOn = false) {
  testing_support::TestWorld t;
  t.world.service<Screen>().setSize(kCarWidth, kCarHeight);
  // sideOutline recognises the background by exactly this blue, so the two have to change
  // together.
  t.world.service<RenderSettings>().skyColor = Vec4(0, 0, 1, 1);
  t.world.service<QualitySettings>().shadows = ShadowQuality::Disable;
  GameObject& eye = t.world.createObject("Eye");
  eye.setTag("MainCamera");
  Camera& camera = eye.addComponent<Camera>();
  camera.fieldOfView = 30;
  eye.transform().setPosition(from);
  eye.transform().lookAt({0, 0.8f, 0});
  GameObject& car = t.world.createObject("Car");
  MeshRenderer& body = car.addComponent<MeshRenderer>();
  body.mesh = "car";
  body.color = Vec4(0.8f, 0.1f, 0.1f, 1);
  CarBody& look = car.addComponent<CarBody>();
  // Assigning through the base replaces the shape's fields alone. The lights are set afterwards,
  // so this copy cannot overwrite them.
  static_cast<CarShape&>(look) = shape;
  look.lightsOn = lightsOn;
  for (float x : {-shape.track / 2, shape.track / 2})
    for (float z : {-shape.wheelbase / 2, shape.wheelbase / 2}) {
      GameObject& wheel = t.world.createObject("Wheel");
      wheel.setParent(&car);
      // Raised by its own radius, the wheel touches the ground at y = 0.
      wheel.transform().setLocalPosition({x, shape.wheelRadius, z});
      // The wheel's thickness lies along its y axis, as the size below shows; a quarter turn about
      // z lays that axis across the car.
      wheel.transform().setLocalRotation(eulerDegrees(0, 0, 90));
      MeshRenderer& tyre = wheel.addComponent<MeshRenderer>();
      tyre.mesh = "wheel";
      tyre.size = Vec3(2 * shape.wheelRadius, 0.26f, 2 * shape.wheelRadius);
      tyre.color = Vec4(0.05f, 0.05f, 0.05f, 1);
    }
  GlRenderer renderer;
  std::string error;
  // An ASSERT returns without a value, which does not compile in a function that returns one,
  // hence EXPECT.
  EXPECT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kCarWidth, kCarHeight);
  renderer.draw(t.world, kCarWidth, kCarHeight);
  // Four bytes a pixel make rows of 320 * 4 = 1280 bytes, a multiple of GL's default pack
  // alignment of 4, so no padding is written between rows.
  std::vector<uint8_t> rgba(kCarWidth * kCarHeight * 4);
  glReadPixels(0, 0, kCarWidth, kCarHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// The pixels the car covers in its side picture.
std::vector<bool> sideOutline(const CarShape& shape) {
  const std::vector<uint8_t> rgba = carPicture(shape);
  std::vector<bool> mask(kCarWidth * kCarHeight);
  // Only an exact match counts as sky; a pixel even slightly off that blue belongs to the car.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = !(rgba[i * 4] == 0 && rgba[i * 4 + 1] == 0 && rgba[i * 4 + 2] == 255);
  return mask;
}

// Share of the pixels covered by either outline that both cover.
float overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  // Both masks must have the same size, as the loop runs over the first one's. Outlines of 100 and
  // 80 pixels that share 60 cover 120 together, which gives 0.5.
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  // Two empty masks count as equal, which also avoids dividing by zero.
  return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}

TEST(GlRendererCars, DifferentBodyStylesHaveDifferentOutlines) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  CarShape hatchback;
  hatchback.length = 4.0f;
  hatchback.roofBackAt = 0.88f;
  hatchback.rearWindowAt = 1.0f;
  // Starting from a copy, the pickup differs from the hatchback only in the fields set below.
  CarShape pickup = hatchback;
  pickup.length = 5.3f;
  pickup.roofHeight = 1.86f;
  pickup.beltHeight = 1.25f;
  pickup.noseHeight = 1.05f;
  pickup.tailHeight = 1.25f;
  pickup.rideHeight = 0.32f;
  pickup.roofFrontAt = 0.31f;
  pickup.windshieldAt = 0.22f;
  pickup.roofBackAt = 0.5f;
  pickup.rearWindowAt = 0.53f;
  // The hatchback is drawn twice to show that the picture repeats exactly, so a low overlap with
  // the pickup comes from the shapes.
  const std::vector<bool> a = sideOutline(hatchback), again = sideOutline(hatchback), b = sideOutline(pickup);
  int covered = 0;
  for (bool p : a) covered += p;
  // At least 2560 of the 51200 pixels; two empty pictures would otherwise pass the repeat check.
  EXPECT_GT(covered, kCarWidth * kCarHeight / 20) << "the car is in the picture";
  EXPECT_FLOAT_EQ(overlap(a, again), 1.0f);
  EXPECT_LT(overlap(a, b), 0.75f);
}

TEST(GlRendererCars, TheLightSwitchMakesTheLampsGlow) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  // Seen from ahead and a little to the side, the headlamps face the camera.
  auto glowing = [](const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) n += rgba[i] > 240 && rgba[i + 1] > 230 && rgba[i + 2] > 200;
    return n;
  };
  const CarShape shape;
  const int off = glowing(carPicture(shape, Vec3(-3, 1.2f, 9), false));
  const int on = glowing(carPicture(shape, Vec3(-3, 1.2f, 9), true));
  // Measured against the unlit picture, because some pixels may pass the thresholds with the
  // lights off too.
  EXPECT_GT(on, off + 20) << off << " glowing pixels with the lights off, " << on << " on";
}

TEST(GlRendererCars, ACarDarkensTheGroundRightUnderItsEdges) {
  testing_support::GlContext gl;
  KX_NEED_GL(gl);
  testing_support::TestWorld t;
  t.world.service<Screen>().setSize(kCarWidth, kCarHeight);
  t.world.service<QualitySettings>().shadows = ShadowQuality::Disable;  // the sun's shadows aside
  GameObject& eye = t.world.createObject("Eye");
  eye.setTag("MainCamera");
  Camera& camera = eye.addComponent<Camera>();
  // The small z offset keeps the view direction from being exactly parallel to the up axis, where
  // lookAt would have no defined roll.
  eye.transform().setPosition({0, 12, 0.01f});
  eye.transform().lookAt({0, 0, 0});
  GameObject& ground = t.world.createObject("Ground");
  MeshRenderer& floor = ground.addComponent<MeshRenderer>();
  floor.mesh = "plane";
  floor.size = Vec3(40, 0, 40);
  floor.color = Vec4(0.8f, 0.8f, 0.8f, 1);
  GameObject& car = t.world.createObject("Car");
  car.addComponent<MeshRenderer>().mesh = "car";
  const CarShape& shape = car.addComponent<CarBody>();
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kCarWidth, kCarHeight);
  renderer.draw(t.world, kCarWidth, kCarHeight);
  auto brightness = [&](Vec3 at) {
    const Vec3 p = camera.worldToScreenPoint(at);
    const auto px = fb.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return px[0] + px[1] + px[2];
  };
  // Both points lie on the ground at the same z, 0.1 and 3 beyond the car's side. If the far one
  // sums to 600 over its channels, the near one has to stay below 480.
  const int beside = brightness({shape.width / 2 + 0.1f, 0, 0}), away = brightness({shape.width / 2 + 3, 0, 0});
  EXPECT_LT(beside, away * 0.8f) << beside << " beside the car, " << away << " away from it";
}

}  // namespace
