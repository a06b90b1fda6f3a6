// The renderer drawing into an offscreen framebuffer, read back pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/widgets.h"
#include "support/gl_context.h"
#include "support/test_world.h"

using namespace platform;

namespace {

// The screen service, the framebuffer and draw() all get this size. If they differed,
// worldToScreenPoint would name other pixels than those drawn.
constexpr int kWidth = 160, kHeight = 120;

// Gives each test a GL context, a world with a known sky and ambient light, and one camera.
// Members are destroyed in reverse order, and the renderers and framebuffers are locals of the
// tests, so the context outlives everything that uses it.
class GlRendererTest : public ::testing::Test {
 protected:
  testing_support::GlContext gl;
  testing_support::TestWorld t;
  Camera* camera = nullptr;

  void SetUp() override {
    KX_NEED_GL(gl);
    t.world.service<Screen>().setSize(kWidth, kHeight);
    RenderSettings& look = t.world.service<RenderSettings>();
    look.skyColor = Vec4(0.2f, 0.4f, 0.8f, 1);
    look.ambientLight = Vec4(0.6f, 0.6f, 0.6f, 1);
    GameObject& eye = t.world.createObject("Eye");
    // draw() is handed no camera, only the world, so it has to find this one there.
    eye.setTag("MainCamera");
    camera = &eye.addComponent<Camera>();
  }

  // Adds an object with a single MeshRenderer and returns the component, so that a caller can go
  // on to set its size or switch it off. The object stays in the world until a test destroys it.
  MeshRenderer& part(const std::string& name, Vec3 at, Vec4 color, const std::string& mesh = "box") {
    GameObject& o = t.world.createObject(name);
    o.transform().setPosition(at);
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.mesh = mesh;
    m.color = color;
    return m;
  }

  // The pixel a world point lands on, by the camera's own projection.
  std::array<uint8_t, 4> pixelAt(const testing_support::Framebuffer& fb, Vec3 world) {
    const Vec3 s = camera->worldToScreenPoint(world);
    // This is an EXPECT because an ASSERT returns without a value and cannot be used in a function
    // that returns one. A point behind the camera fails the test, but the pixel is still read.
    EXPECT_GT(s.z, 0) << "behind the camera";
    // Screen coordinates are cut to whole pixels, so 80.7 reads column 80. The row is used
    // unflipped: both sides count y from the same edge.
    return fb.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};

// The fixture's ambient light of 0.6 alone brings a pure red part to 153, which clears the bound
// of 120, while green and blue stay near 0.
bool reddish(const std::array<uint8_t, 4>& p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; }

// The fixture's sky of 0.2, 0.4, 0.8 is 51, 102, 204 in bytes. The margin of 2 allows for
// rounding.
bool sky(const std::array<uint8_t, 4>& p) {
  auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  return near(p[0], 51) && near(p[1], 102) && near(p[2], 204);
}

TEST_F(GlRendererTest, ARedBoxLandsWhereTheCameraProjectsIt) {
  struct Case {
    const char* what;
    Vec3 eye, eyeAngles, box;
  };
  // Off-centre boxes and turned cameras: a mirrored axis or another field of
  // view would put the box elsewhere than worldToScreenPoint says.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 8}},
      {"up and to the right", {0, 0, 0}, {0, 0, 0}, {2.5f, 1.5f, 9}},
      {"down on the left", {0, 0, 0}, {0, 0, 0}, {-3, -1.2f, 7}},
      {"camera turned and raised", {4, 3, -2}, {15, -30, 0}, {-1, 0.5f, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform().setPosition(c.eye);
    camera->transform().setEulerAngles(c.eyeAngles);
    MeshRenderer& box = part(std::string("Box ") + c.what, c.box, {1, 0, 0, 1});
    // The box is kept small so that one drawn in the wrong place misses the pixel at its expected
    // centre.
    box.size = Vec3(0.8f);
    GlRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.init(&error)) << error;
    // draw() takes no target, so the framebuffer has to be set up before it is called.
    testing_support::Framebuffer fb(kWidth, kHeight);
    ASSERT_TRUE(fb.complete());
    renderer.draw(t.world, kWidth, kHeight);
    EXPECT_TRUE(reddish(pixelAt(fb, c.box)));
    // Two opposite corners must still show the sky, so a box that filled the whole picture would
    // not pass.
    EXPECT_TRUE(sky(fb.pixel(0, 0)));
    EXPECT_TRUE(sky(fb.pixel(kWidth - 1, kHeight - 1)));
    t.world.destroy(&box.gameObject());
    // A frame is played after destroy() so that the box is gone before the next case draws with
    // the camera elsewhere.
    t.frames(1);
  }
}

TEST_F(GlRendererTest, OneDrawCallPerMeshKindHoweverManyParts) {
  // Lays the boxes out in 8 columns and 5 rows: i = 13 gives x = 13 % 8 - 4 = 1 and y = 13 / 8 - 2
  // = -1, using integer division.
  for (int i = 0; i < 40; ++i) part("Car" + std::to_string(i), {static_cast<float>(i % 8) - 4, static_cast<float>(i / 8) - 2, 20}, {0, 1, 0, 1});
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_EQ(renderer.lastStats().drawCalls, 1);
  EXPECT_EQ(renderer.lastStats().instances, 40);

  for (int i = 0; i < 4; ++i) part("Wheel" + std::to_string(i), {static_cast<float>(i), -3, 15}, {0.1f, 0.1f, 0.1f, 1}, "cylinder");
  part("Ground", {0, -4, 20}, {0.3f, 0.3f, 0.3f, 1}, "plane").size = Vec3(50, 0, 50);
  // Meshes on inactive objects or switched off are not drawn.
  part("Hidden", {0, 0, 10}, {1, 0, 0, 1}).gameObject().SetActive(false);
  part("Off", {0, 0, 10}, {1, 0, 0, 1}).setEnabled(false);
  renderer.draw(t.world, kWidth, kHeight);
  // There is one call each for boxes, cylinders and the plane. The instances are 40 + 4 + 1 = 45;
  // the hidden and the disabled box would have made 47.
  EXPECT_EQ(renderer.lastStats().drawCalls, 3);
  EXPECT_EQ(renderer.lastStats().instances, 45);
}

TEST_F(GlRendererTest, ABrokenPartIsLoggedOnceAndLeftOut) {
  part("Good", {-2, 0, 8}, {1, 0, 0, 1});
  part("Teapot", {2, 0, 8}, {1, 0, 0, 1}, "teapot");
  // The size is set in code and so does not pass through the scene loader's check; the renderer
  // has to refuse it by itself.
  part("Inside out", {0, 2, 8}, {1, 0, 0, 1}).size = Vec3(1, -1, 1);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  // The second draw meets the same broken parts again, which is what shows that each is logged
  // only once.
  renderer.draw(t.world, kWidth, kHeight);
  // The figures cover the latest draw alone; if they added up over both draws, this would be 2 and
  // the skipped count 4.
  EXPECT_EQ(renderer.lastStats().instances, 1);
  EXPECT_EQ(renderer.lastStats().skipped, 2);
  EXPECT_TRUE(reddish(pixelAt(fb, {-2, 0, 8})));
  EXPECT_TRUE(sky(pixelAt(fb, {2, 0, 8})));
  EXPECT_TRUE(sky(pixelAt(fb, {0, 2, 8})));
  int teapot = 0, insideOut = 0;
  for (const LogLine& l : t.log().lines()) {
    // The comparison adds 1 for a line that holds both the object's name and the reason, so a line
    // with only one of them does not count.
    teapot += l.text.find("'Teapot'") != std::string::npos && l.text.find("unknown mesh 'teapot'") != std::string::npos;
    insideOut += l.text.find("'Inside out'") != std::string::npos && l.text.find("negative") != std::string::npos;
  }
  EXPECT_EQ(teapot, 1);
  EXPECT_EQ(insideOut, 1);
}

// A part with an alpha under 1 (a ghost car) is blended over what is behind
// it and hides nothing; its own far side does not show through its near one.
TEST_F(GlRendererTest, ASeeThroughPartIsBlendedOverTheSceneAndHidesNothing) {
  auto glowing = [&](const std::string& name, Vec3 at, Vec4 color) -> MeshRenderer& {
    MeshRenderer& m = part(name, at, color);
    m.emissive.on = true;  // unlit: the colours read back as they are
    return m;
  };
  glowing("Behind", {-1.5f, 0, 10}, {0, 1, 0, 1});
  glowing("Ghost", {-1.5f, 0, 8}, {1, 0, 0, 0.5f});
  glowing("Over the sky", {1.5f, 0, 8}, {1, 0, 0, 0.5f});
  // A solid part in front of a see-through one: only the solid part shows.
  glowing("Hidden ghost", {0, 1.8f, 10}, {1, 0, 0, 0.5f});
  glowing("In front", {0, 1.8f, 8}, {0, 0, 1, 1});
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
  const auto mixed = pixelAt(fb, {-1.5f, 0, 8});
  EXPECT_TRUE(near(mixed[0], 128) && near(mixed[1], 128) && near(mixed[2], 0)) << +mixed[0] << " " << +mixed[1] << " " << +mixed[2];
  const auto overSky = pixelAt(fb, {1.5f, 0, 8});
  EXPECT_TRUE(near(overSky[0], (255 + 51) / 2) && near(overSky[1], 51) && near(overSky[2], 102))
      << +overSky[0] << " " << +overSky[1] << " " << +overSky[2];
  const auto front = pixelAt(fb, {0, 1.8f, 8});
  EXPECT_TRUE(near(front[0], 0) && near(front[1], 0) && near(front[2], 255)) << +front[0] << " " << +front[1] << " " << +front[2];
  EXPECT_TRUE(sky(fb.pixel(0, 0)));
}

TEST_F(GlRendererTest, SeeThroughPartsBlendOverWhatIsBehindAndMirroredPartsStillShow) {
  RenderSettings& look = t.world.service<RenderSettings>();
  look.ambientLight = Vec4(1, 1, 1, 1);
  t.world.createObject("Sun").addComponent<Light>().intensity = 0;
  part("Wall", {0, 0, 10}, {1, 0, 0, 1}).size = Vec3(4, 4, 0.2f);
  // Drawn after the wall whatever the order they were made in: half of each.
  part("Pane", {0, 0, 6}, {0, 0, 1, 0.5f}).size = Vec3(1, 1, 0.1f);
  // A mirroring scale keeps its near faces towards the camera: seen from
  // inside out, the red card within would show instead.
  MeshRenderer& mirrored = part("Mirrored", {-1.5f, 0, 6}, {0, 1, 0, 1});
  mirrored.gameObject().transform().setLocalScale({-1, 1, 1});
  mirrored.size = Vec3(0.6f, 0.6f, 0.6f);
  part("Inside", {-1.5f, 0, 6.1f}, {1, 0, 0, 1}).size = Vec3(0.3f, 0.3f, 0.02f);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  const auto pane = pixelAt(fb, {0, 0, 6});
  EXPECT_NEAR(pane[0], 128, 4);
  EXPECT_NEAR(pane[2], 128, 4);
  const auto green = pixelAt(fb, {-1.5f, 0, 6});
  EXPECT_EQ(green[1], 255);
  EXPECT_EQ(green[0], 0);
}

TEST_F(GlRendererTest, LightingFromTheSunAndGlowingPartsUnlit) {
  RenderSettings& look = t.world.service<RenderSettings>();
  // With no ambient light, whatever brightness a part shows must come from the sun or from its own
  // glow.
  look.ambientLight = Vec4(0, 0, 0, 1);
  // A sun shining along +Z: it lights the faces turned towards the camera.
  GameObject& sunObject = t.world.createObject("Sun");
  Light& sun = sunObject.addComponent<Light>();
  sun.directional = true;
  sun.color = Vec4(1, 1, 1, 1);
  sun.intensity = 0.5f;
  part("Lit", {-2, 0, 8}, {1, 0, 0, 1});
  // The lamp's own colour is black, so the yellow read back below can only be its emission.
  part("Lamp", {2, 0, 8}, {0, 0, 0, 1}).emissive = Emission{true, false, Vec3(1, 1, 0)};
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  // Facing the light head on: colour times intensity, 0.5 of full red.
  auto lit = pixelAt(fb, {-2, 0, 8});
  EXPECT_NEAR(lit[0], 128, 4);
  EXPECT_EQ(lit[1], 0);
  auto lamp = pixelAt(fb, {2, 0, 8});
  EXPECT_EQ(lamp[0], 255);
  EXPECT_EQ(lamp[1], 255);
  EXPECT_EQ(lamp[2], 0);

  // Turned away from the camera the sun leaves the front faces dark.
  sunObject.transform().setEulerAngles({0, 180, 0});
  // After the half turn the sun shines along -Z and reaches only the far faces. The lit box goes
  // dark, while the lamp keeps its full 255 because its glow does not depend on light.
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_LE(pixelAt(fb, {-2, 0, 8})[0], 2);
  EXPECT_EQ(pixelAt(fb, {2, 0, 8})[0], 255);
}

// Looking straight down at two slabs of one grey, the left laid with
// asphalt: it shows the road's grain round the same grey, the plain one none.
TEST_F(GlRendererTest, AnAsphaltSurfaceHasGrainInThePartsColour) {
  camera->transform().setPosition({0, 4, 0});
  camera->transform().setEulerAngles({90, 0, 0});
  part("Road", {-1.6f, 0, 0}, {0.5f, 0.5f, 0.5f, 1}).size = {3, 0.1f, 4};
  t.world.find("Road")->getComponent<MeshRenderer>()->surface = "asphalt";
  part("Slab", {1.6f, 0, 0}, {0.5f, 0.5f, 0.5f, 1}).size = {3, 0.1f, 4};
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  struct Spread {
    double mean = 0, deviation = 0;
  };
  // The red channel over a square round the slab's middle.
  auto spread = [&](float x) {
    const Vec3 s = camera->worldToScreenPoint({x, 0.05f, 0});
    std::vector<double> v;
    for (int dy = -12; dy <= 12; ++dy)
      for (int dx = -12; dx <= 12; ++dx) v.push_back(fb.pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)[0]);
    Spread out;
    for (double p : v) out.mean += p / static_cast<double>(v.size());
    for (double p : v) out.deviation += (p - out.mean) * (p - out.mean) / static_cast<double>(v.size());
    out.deviation = std::sqrt(out.deviation);
    return out;
  };
  const Spread road = spread(-1.6f), slab = spread(1.6f);
  EXPECT_GT(road.deviation, 4) << "grain on the asphalt";
  EXPECT_LT(slab.deviation, 1) << "none on the plain slab";
  EXPECT_NEAR(road.mean, slab.mean, 0.3 * slab.mean) << "in the part's own grey";
}

// Fog hides a far part in the fog's colour and leaves a near one as it is;
// without fog the far part is its own colour.
TEST_F(GlRendererTest, FogTakesFarPartsIntoItsColour) {
  RenderSettings& look = t.world.service<RenderSettings>();
  part("Far", {0, 0, 30}, {1, 0, 0, 1}).size = {20, 20, 0.2f};
  part("Near", {-1.5f, 0, 3}, {1, 0, 0, 1}).size = {0.5f, 0.5f, 0.5f};
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  for (bool fog : {true, false}) {
    SCOPED_TRACE(fog);
    look.fog = fog;
    look.fogColor = Vec4(0.9f, 0.9f, 0.9f, 1);
    look.fogStartDistance = 5;
    look.fogEndDistance = 20;
    renderer.draw(t.world, kWidth, kHeight);
    const auto far = pixelAt(fb, {2, 2, 30});
    if (fog) {
      EXPECT_NEAR(far[0], 230, 3);
      EXPECT_NEAR(far[1], 230, 3);
    } else {
      EXPECT_TRUE(reddish(far));
    }
    EXPECT_TRUE(reddish(pixelAt(fb, {-1.5f, 0, 3}))) << "before the fog starts";
  }
}

// Lit past full white, parts keep their differences instead of all
// clipping to one white; lit below it they are as bright as before.
TEST_F(GlRendererTest, HighlightsRollOffInsteadOfClipping) {
  RenderSettings& look = t.world.service<RenderSettings>();
  look.ambientLight = Vec4(0, 0, 0, 1);
  Light& sun = t.world.createObject("Sun").addComponent<Light>();
  sun.directional = true;  // along +Z, onto the faces towards the camera
  sun.intensity = 1;
  const struct {
    float x, grey;
  } parts[] = {{-3, 0.5f}, {-1, 1.0f}, {1, 1.1f}, {3, 1.4f}};
  for (const auto& p : parts) part("Grey" + std::to_string(p.x), {p.x, 0, 10}, {1, 1, 1, 1}).color = Vec4(Vec3(p.grey), 1);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  int shown[4];
  for (int i = 0; i < 4; ++i) shown[i] = pixelAt(fb, {parts[i].x, 0, 10})[0];
  EXPECT_NEAR(shown[0], 128, 2) << "mid grey as it is";
  EXPECT_LT(shown[1], shown[2]) << "1.0 and 1.1 both clip without the roll-off";
  EXPECT_GT(shown[1], 230);
  EXPECT_EQ(shown[3], 255) << "far past white is white";
}

TEST_F(GlRendererTest, ParticlesAreDrawnAsBillboardsButNotInsideAnInterface) {
  GameObject& smoke = t.world.createObject("Smoke");
  smoke.transform().setPosition({0, -0.5f, 6});
  ParticleSystem& p = smoke.addComponent<ParticleSystem>();
  p.startColor = p.endColor = {1, 0, 0, 1};
  // Without speed the particles stay at the emitter, so the pixel sampled there is sure to be
  // covered.
  p.startSpeed = 0;
  p.startSize = p.endSize = 1.5f;
  // The lifetime is long enough for the first particles to outlast the frames played below.
  p.lifetime = 5;
  t.frames(10);
  // Stops the test if nothing was emitted; otherwise an empty particle system would look like a
  // drawing fault.
  ASSERT_FALSE(p.particles().empty());
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_TRUE(reddish(pixelAt(fb, {0, -0.5f, 6})));
  EXPECT_EQ(renderer.lastStats().drawCalls, 1);  // every particle in one call
  EXPECT_GT(renderer.lastStats().particles, 0);
  EXPECT_TRUE(sky(fb.pixel(0, 0)));

  // A part in front hides them; one behind does not show through.
  part("Wall", {0, -0.5f, 4}, {0, 0, 1, 1}).size = {3, 3, 0.1f};
  // The sight line from the camera at the origin to the smoke at (0, -0.5, 6) crosses z = 4 at y =
  // -0.33. The wall there reaches from -2 to 1 in y, so it covers the sampled pixel.
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_FALSE(reddish(pixelAt(fb, {0, -0.5f, 6})));
  // The wall is removed so that the canvas is the only thing left that can stop the particles
  // below.
  t.world.destroy(t.world.find("Wall"));
  t.frames(1);

  // Under a canvas (the stars' sparkle in a caption) they are not drawn.
  GameObject& caption = t.world.createObject("Caption");
  caption.addComponent<Canvas>();
  // Only the parent changes, so the count dropping to 0 is due to the canvas and not to the
  // particle system.
  smoke.setParent(&caption);
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_EQ(renderer.lastStats().particles, 0);
}

// A plate's letters: a white plate facing the camera with black text on its
// face, seen from the front, from behind and past a wall.
TEST_F(GlRendererTest, TextInTheWorldIsDrawnOnItsPlateAndHiddenByWhatIsInFront) {
  MeshRenderer& plate = part("Plate", {0, 0, 4}, {1, 1, 1, 1});
  plate.size = {5, 1.2f, 0.02f};
  GameObject& letters = t.world.createObject("Letters");
  // The parent is set first, so that the local position below is measured from the plate.
  letters.setParent(&plate.gameObject());
  // The plate is 0.02 thick, so its near face is at z = 3.99. The letters land at 3.98, just in
  // front of it, and depth decides which of the two is seen.
  letters.transform().setLocalPosition({0, 0, -0.02f});  // on the face towards the camera
  TextMesh& text = letters.addComponent<TextMesh>();
  text.text = "....8888";  // the ink is in the right half when it reads the right way round
  text.characterSize = 1;
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  // The dark pixels over the plate, and how far right of its middle their
  // middle is (in pixels).
  struct Ink {
    int pixels = 0;
    float rightOfMiddle = 0;
  };
  // Counts dark pixels in the screen rectangle between two opposite corners of the plate. The
  // bound of 80 leaves out the plate and the red wall, which ambient light alone brings to 153 in
  // at least one channel, and the sky with its blue of 204.
  auto ink = [&] {
    const Vec3 left = camera->worldToScreenPoint({-2.5f, -0.6f, 4}), right = camera->worldToScreenPoint({2.5f, 0.6f, 4});
    // Seen from behind, the plate's left corner lands on the right of the screen, so the two ends
    // are put in order; otherwise the loop would run over nothing and find no ink for the wrong
    // reason.
    const int x0 = static_cast<int>(std::min(left.x, right.x)), x1 = static_cast<int>(std::max(left.x, right.x));
    Ink found;
    float sumX = 0;
    for (int y = static_cast<int>(std::min(left.y, right.y)); y <= static_cast<int>(std::max(left.y, right.y)); ++y)
      for (int x = x0; x <= x1; ++x)
        if (const auto p = fb.pixel(x, y); p[0] < 80 && p[1] < 80 && p[2] < 80) {
          ++found.pixels;
          sumX += static_cast<float>(x);
        }
    // The mean column of the ink minus the middle of the plate: ink at columns 90 and 110 on a
    // plate from 40 to 120 gives 100 - 80 = 20. With no ink the value stays 0, which avoids
    // dividing by zero.
    if (found.pixels > 0) found.rightOfMiddle = sumX / static_cast<float>(found.pixels) - static_cast<float>(x0 + x1) / 2;
    return found;
  };
  renderer.draw(t.world, kWidth, kHeight);
  Ink seen = ink();
  EXPECT_GT(seen.pixels, 100) << "the eights are drawn";
  // Mirrored text would have its ink in the left half and give a negative number.
  EXPECT_GT(seen.rightOfMiddle, 10) << "after the dots: the text reads from left to right";

  // From behind, the plate hides its own face.
  camera->transform().setPosition({0, 0, 8});
  camera->transform().setEulerAngles({0, 180, 0});
  // From z = 8 the camera looks back along -Z. The plate's far face at 4.01 is now nearer to it
  // than the letters at 3.98.
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_EQ(ink().pixels, 0);

  // From the front again, a wall between hides it.
  camera->transform().setPosition({0, 0, 0});
  camera->transform().setEulerAngles({0, 0, 0});
  // The sight line to the plate's corner (2.5, 0.6, 4) crosses z = 2 at (1.25, 0.3), well inside a
  // wall that reaches 4 to each side and 1.5 up and down.
  part("Wall", {0, 0, 2}, {1, 0, 0, 1}).size = {8, 3, 0.1f};
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_EQ(ink().pixels, 0);
  // Seeing the wall's red shows that the letters were covered, not that the picture came out
  // empty.
  EXPECT_TRUE(reddish(pixelAt(fb, {0, 0, 4})));
}

// An interface over a red box: a see-through veil over the whole screen, a
// see-through square, a full-colour button hiding it and the box, and a
// see-through mark on the button. The opaque button is drawn before the
// scene, so what lies under it is never shaded, and the picture is the one
// drawn in layout order.
TEST_F(GlRendererTest, AnOpaquePanelHidesWhatIsUnderItWithoutChangingThePicture) {
  part("Box", {0, 0, 5}, {1, 0, 0, 1}).size = {4, 4, 1};
  GameObject& canvas = t.world.createObject("Canvas");
  canvas.addComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  canvas.addComponent<RectTransform>();
  auto element = [&](const char* name, Vec2 size, Vec4 color) -> Image& {
    GameObject& o = t.world.createObject(name);
    o.setParent(&canvas);
    RectTransform& r = o.addComponent<RectTransform>();
    r.sizeDelta = size;
    if (size.x == 0) r.anchorMin = {0, 0}, r.anchorMax = {1, 1};
    Image& image = o.addComponent<Image>();
    image.color = color;
    return image;
  };
  element("Veil", {0, 0}, {0, 0, 1, 0.5f});
  element("Under", {20, 20}, {1, 1, 0, 0.5f});
  Image& button = element("Button", {60, 40}, {0, 1, 0, 1});
  element("Mark", {20, 20}, {1, 1, 1, 0.5f});
  t.frames(1);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  GLuint query = 0;
  glGenQueries(1, &query);
  auto shaded = [&] {
    glBeginQuery(GL_SAMPLES_PASSED, query);
    renderer.draw(t.world, kWidth, kHeight);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    return static_cast<int>(samples);
  };
  const int opaque = shaded();
  auto near = [](std::array<uint8_t, 4> p, std::array<int, 3> want) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - want[c]) > 2) return false;
    return true;
  };
  const struct {
    int x, y;
    std::array<int, 3> colour;
  } seen[] = {{80, 60, {128, 255, 128}},  // the mark over the button
              {105, 60, {0, 255, 0}},     // the button alone
              {60, 60, {0, 255, 0}},
              {80, 30, {128, 0, 128}}};   // the veil over the box
  for (const auto& s : seen) EXPECT_TRUE(near(fb.pixel(s.x, s.y), s.colour)) << s.x << "," << s.y;
  // Barely see-through, the button lets the scene and the veil (with the
  // square, blended into it) under it be drawn: each of its pixels twice more.
  button.color.a = 0.99f;
  const int seeThrough = shaded();
  EXPECT_GE(seeThrough - opaque, 2 * 60 * 40 - 100);
  EXPECT_TRUE(near(fb.pixel(105, 60), {0, 252, 0}));

  // A see-through badge on the veil is blended with it into one colour: it
  // shows white over what was there and costs no pixel more.
  const auto before = fb.pixel(30, 20);
  GameObject& badge = element("Badge", {20, 20}, {1, 1, 1, 0.5f}).gameObject();
  badge.getComponent<RectTransform>()->anchoredPosition = {-50, -40};
  t.frames(1);
  EXPECT_EQ(shaded(), seeThrough);
  glDeleteQueries(1, &query);
  EXPECT_TRUE(near(fb.pixel(30, 20), {(before[0] + 255) / 2, (before[1] + 255) / 2, (before[2] + 255) / 2}));
}

// A box turned on its side, its edges slanting across the pixels: with
// samples per pixel its edge pixels blend the box and the sky; without, and
// by default on a software renderer, each pixel is one or the other.
TEST_F(GlRendererTest, AntiAliasingBlendsEdgePixelsWhenAskedFor) {
  MeshRenderer& box = part("Box", {0, 0, 6}, {1, 0, 0, 1});
  box.gameObject().transform().setEulerAngles({0, 0, 30});
  box.size = {2, 2, 0.2f};
  t.world.service<RenderSettings>().ambientLight = Vec4(1, 1, 1, 1);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  const struct {
    int samples;
    bool blended;
  } cases[] = {{-1, false}, {0, false}, {4, true}};
  std::array<uint8_t, 4> red{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    t.world.service<QualitySettings>().antiAliasing = c.samples;
    renderer.draw(t.world, kWidth, kHeight);
    if (c.samples == -1) red = fb.pixel(kWidth / 2, kHeight / 2);
    int between = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const auto p = fb.pixel(x, y);
        bool isRed = true;
        for (int k = 0; k < 3; ++k) isRed = isRed && std::abs(p[k] - red[k]) <= 3;
        between += !isRed && !sky(p);
      }
    if (c.blended)
      EXPECT_GT(between, 40);
    else
      EXPECT_EQ(between, 0);
  }
}

TEST_F(GlRendererTest, WithoutACameraOnlyTheSkyIsDrawn) {
  part("Box", {0, 0, 8}, {1, 0, 0, 1});
  // The box stands in the middle of the view, so the centre pixel would be red if the disabled
  // camera were still used.
  camera->setEnabled(false);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  renderer.draw(t.world, kWidth, kHeight);
  EXPECT_EQ(renderer.lastStats().drawCalls, 0);
  EXPECT_TRUE(sky(fb.pixel(kWidth / 2, kHeight / 2)));
}

}  // namespace

namespace {

TEST_F(GlRendererTest, APartShadowsTheGroundUnderTheSunUnlessShadowsAreOff) {
  t.world.service<RenderSettings>().ambientLight = Vec4(0.3f, 0.3f, 0.3f, 1);
  GameObject& sunObject = t.world.createObject("Sun");
  sunObject.transform().setEulerAngles({90, 0, 0});  // straight down
  sunObject.addComponent<Light>().directional = true;
  camera->transform().setPosition({0, 6, 0});
  // The view line from (0, 6, 0) to (0, 0, 10) has come down to y = 0.6 at z = 9, where the roof
  // begins, so it passes beneath the roof and reaches the ground under it.
  camera->transform().lookAt({0, 0, 10});
  MeshRenderer& ground = part("Ground", {0, 0, 10}, {0.5f, 0.5f, 0.5f, 1}, "plane");
  ground.size = Vec3(40, 0, 40);
  ground.castShadows = false;  // so the shadow pass draws the roof alone
  MeshRenderer& roof = part("Roof", {0, 3, 10}, {0, 0, 1, 1});
  // With the sun straight above, the shadow covers x from -1 to 1 on the ground. The point sampled
  // at x = 4 therefore stays lit in every case.
  roof.size = Vec3(2, 0.5f, 2);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);

  struct Case {
    const char* what;
    ShadowQuality shadows;
    int cascades;
    bool roofCasts;
    bool shadowed;
  };
  const Case cases[] = {
      {"one cascade", ShadowQuality::All, 1, true, true},
      {"four cascades", ShadowQuality::HardOnly, 4, true, true},
      {"shadows off", ShadowQuality::Disable, 2, true, false},
      {"no cascades", ShadowQuality::All, 0, true, false},
      {"the part casts none", ShadowQuality::All, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QualitySettings& quality = t.world.service<QualitySettings>();
    // The renderer is kept from case to case, so it must take up changed quality settings at the
    // next draw.
    quality.shadows = c.shadows;
    quality.shadowCascades = c.cascades;
    roof.castShadows = c.roofCasts;
    renderer.draw(t.world, kWidth, kHeight);
    const auto under = pixelAt(fb, {0, 0, 10});
    const auto aside = pixelAt(fb, {4, 0, 10});
    // Lit ground: 0.5 * (0.3 + 1); in shadow only the ambient 0.5 * 0.3.
    EXPECT_NEAR(aside[0], 166, 4);
    // In bytes, 0.65 * 255 is about 166 and 0.15 * 255 about 38.
    EXPECT_NEAR(under[0], c.shadowed ? 38 : 166, 4);
    EXPECT_EQ(renderer.lastStats().drawCalls, 2);
    // The roof is the only caster, so each cascade costs one call. Without a shadow, whether the
    // setting, the cascade count or the part itself rules it out, no call is made.
    EXPECT_EQ(renderer.lastStats().shadowDrawCalls, c.shadowed ? c.cascades : 0);
  }
}

}  // namespace

namespace {

// The shaders as a browser gets them: the same code on an OpenGL ES 3.0
// context (Mesa's), with only the header swapped.
TEST(GlRendererEs, TheSameShadersBuildAndDrawOnOpenGlEs3) {
  // This test builds its own world instead of using the fixture, whose context is made without the
  // argument that asks for OpenGL ES here.
  testing_support::GlContext gl(true);
  KX_NEED_GL(gl);
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // rfind with position 0 can match only at the start, so it works as a prefix test.
  ASSERT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
  // GLSL ES needs its version line before anything else in the source, so the swapped header has
  // to sit at the very first character.
  for (const char* source : {GlRenderer::vertexShaderSource(), GlRenderer::fragmentShaderSource()})
    EXPECT_EQ(GlRenderer::esShaderSource(source).rfind("#version 300 es\n", 0), 0u);
  testing_support::TestWorld t;
  t.world.service<Screen>().setSize(kWidth, kHeight);
  t.world.service<RenderSettings>().skyColor = Vec4(0.2f, 0.4f, 0.8f, 1);
  t.world.service<RenderSettings>().ambientLight = Vec4(0.6f, 0.6f, 0.6f, 1);
  GameObject& eye = t.world.createObject("Eye");
  eye.setTag("MainCamera");
  Camera& camera = eye.addComponent<Camera>();
  GameObject& box = t.world.createObject("Box");
  box.transform().setPosition({1, 0.5f, 6});
  box.addComponent<MeshRenderer>().color = Vec4(1, 0, 0, 1);
  GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  testing_support::Framebuffer fb(kWidth, kHeight);
  ASSERT_TRUE(fb.complete());
  renderer.draw(t.world, kWidth, kHeight);
  const Vec3 at = camera.worldToScreenPoint({1, 0.5f, 6});
  EXPECT_TRUE(reddish(fb.pixel(static_cast<int>(at.x), static_cast<int>(at.y))));
  EXPECT_TRUE(sky(fb.pixel(0, 0)));
  // The quality settings are left as the test world has them, so a changed default for shadows or
  // cascades would alter this count.
  EXPECT_EQ(renderer.lastStats().shadowDrawCalls, 2);
}

}  // namespace
