// Screen rectangles of interface elements: anchors, pivot, nesting, the
// canvas's scaling to the window, and which element a pointer hits.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

using platform::Canvas;
using platform::GameObject;
using platform::LaidOutElement;
using platform::Rect;
using platform::RectTransform;
using platform::Vec2;

namespace {

// Compares within a thousandth of a pixel, since scaling and anchor fractions leave small rounding
// differences.
void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Adds a new RectTransform on each call, so use it once per object. The arguments come in the same
// order as the fields of PlaceCase.
RectTransform& place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// The result points into `all`, so the list must outlive it; do not pass a temporary. Null means
// the object was not laid out.
const LaidOutElement* find(const std::vector<LaidOutElement>& all, const GameObject& o) {
  for (const auto& e : all)
    if (e.object.get() == &o) return &e;
  return nullptr;
}

// One element placed in the parent rect (100, 50, 400 x 200).
struct PlaceCase {
  const char* what;
  // Anchors and pivot are fractions, of the parent and of the element itself, with y growing
  // upwards. Position and size are in canvas units, which `scale` turns into pixels.
  Vec2 anchorMin, anchorMax, pivot, position, size;
  float scale;
  Rect expected;
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, PutsTheRectWhereTheAnchorsAndPivotSay) {
  const PlaceCase& c = GetParam();
  // Needs no object or world: place() works from these fields and the parent rectangle it is
  // given.
  RectTransform rt;
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.anchoredPosition = c.position;
  rt.sizeDelta = c.size;
  expectRect(rt.place({100, 50, 400, 200}, c.scale), c.expected);
}

// The size is the anchors' span of the parent plus the scaled sizeDelta, never below zero. The
// pivot then lands on the anchor point plus the scaled position. For ScaledOffsetsAndSize the size
// is 200 x 80 and the pivot point is (300 + 10 x 2, 150), so the corner is at (320 - 100, 150 -
// 40) = (220, 110).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceTest,
    ::testing::Values(
        PlaceCase{"PointAtCentre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40}, 1, {250, 130, 100, 40}},
        PlaceCase{"StretchFills", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {100, 50, 400, 200}},
        PlaceCase{"StretchInset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, 1, {110, 60, 380, 180}},
        PlaceCase{"StretchAcross", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 40}, 1, {100, 130, 400, 40}},
        PlaceCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {100, 40}, 1, {110, 55, 100, 40}},
        PlaceCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, 1, {390, 200, 100, 40}},
        PlaceCase{"PivotTopLeftAtCentre", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 40}, 1, {300, 110, 100, 40}},
        PlaceCase{"ScaledOffsetsAndSize", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 0}, {100, 40}, 2, {220, 110, 200, 80}},
        PlaceCase{"ScaleLeavesStretchAlone", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 3, {100, 50, 400, 200}},
        PlaceCase{"OverInsetIsEmptyNotNegative", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-1000, 0}, 1, {300, 50, 0, 200}}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.what); });

// `match` picks what the scale follows: 0 the window's width, 1 its height, and values between
// blend the two.
struct ScaleCase {
  const char* what;
  Vec2 screen;
  float match;
  float expected;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, FollowsTheWindow) {
  Canvas canvas;  // 1920 x 1080
  canvas.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(canvas.scaleFactor(GetParam().screen), GetParam().expected, 1e-4f);
}

// A 1920 x 540 window has ratios 1 across and 0.5 up. Halfway between them is the geometric mean,
// about 0.707, not 0.75. A match of 7 counts as 1, and a window without a size gives scale 1
// rather than 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaleTest,
    ::testing::Values(ScaleCase{"Reference", {1920, 1080}, 0, 1}, ScaleCase{"HalfSize", {960, 540}, 0, .5f},
                      ScaleCase{"WideByWidth", {1920, 540}, 0, 1}, ScaleCase{"WideByHeight", {1920, 540}, 1, .5f},
                      ScaleCase{"WideBlended", {1920, 540}, .5f, std::sqrt(.5f)},
                      ScaleCase{"MatchOutOfRangeClamped", {1920, 540}, 7, .5f},
                      ScaleCase{"NoWindowYet", {0, 0}, 0, 1}),
    [](const ::testing::TestParamInfo<ScaleCase>& p) { return std::string(p.param.what); });

// Canvas / Panel (stretched, inset 100) / Close (top-right corner of the
// panel) and Play (centre of the panel), Loose (no RectTransform) / Label.
struct Menu {
  explicit Menu(platform::World& w)
      : canvasObject(w.createObject("Canvas")),
        panel(canvasObject.createChild("Panel")),
        close(panel.createChild("Close")),
        play(panel.createChild("Play")),
        loose(panel.createChild("Loose")),
        label(loose.createChild("Label")),
        canvas(canvasObject.addComponent<Canvas>()) {
    // On a 1920 x 1080 screen the panel covers 100..1820 by 100..980. The positions tested below
    // build on these numbers.
    place(panel, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-200, -200});
    place(close, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    place(play, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
    // Loose is left without a rectangle on purpose, so this label has to stretch over the panel
    // instead.
    place(label, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // Only these two get something that takes presses; the panel and the label stay
    // non-interactive.
    close.addComponent<platform::Button>();
    play.addComponent<platform::Button>();
  }
  GameObject& canvasObject;
  GameObject& panel;
  GameObject& close;
  GameObject& play;
  GameObject& loose;
  GameObject& label;
  Canvas& canvas;
};

class ScreenLayoutTest : public ::testing::Test {
 protected:
  testing_support::TestWorld t;
};

TEST_F(ScreenLayoutTest, NestedElementsLayOutParentsFirst) {
  Menu m(t.world);
  const auto all = platform::layoutCanvas(m.canvasObject, {1920, 1080});
  // Stops the test here if the count is wrong, because the lines below index the list directly.
  ASSERT_EQ(all.size(), 5u);  // Loose has no rect of its own
  EXPECT_EQ(all[0].object.get(), &m.canvasObject);
  EXPECT_EQ(all[1].object.get(), &m.panel);
  EXPECT_EQ(all[2].object.get(), &m.close);
  EXPECT_EQ(all[3].object.get(), &m.play);
  EXPECT_EQ(all[4].object.get(), &m.label);
  // The canvas object has no RectTransform, yet it gets an entry covering the whole screen, which
  // its children are placed in.
  expectRect(all[0].rect, {0, 0, 1920, 1080});
  expectRect(all[1].rect, {100, 100, 1720, 880});
  // The panel's top-right corner is (1820, 980). Moving in by 20 and taking off 200 x 100 gives
  // (1600, 860).
  expectRect(all[2].rect, {1600, 860, 200, 100});
  expectRect(all[3].rect, {760, 440, 400, 200});
  // Under an object without a rect, the nearest rect above is the parent.
  expectRect(all[4].rect, all[1].rect);
  EXPECT_TRUE(all[2].interactive);
  EXPECT_FALSE(all[1].interactive);
}

struct WindowCase {
  const char* what;
  Vec2 screen;
  float match;
};

class CanvasWindowTest : public ScreenLayoutTest, public ::testing::WithParamInterface<WindowCase> {};

// The close button keeps to the panel's top-right corner at any window
// size: inside the window, its margins and size scaled with the canvas.
TEST_P(CanvasWindowTest, CornerButtonStaysInsideTheWindow) {
  Menu m(t.world);
  m.canvas.matchWidthOrHeight = GetParam().match;
  const Vec2 screen = GetParam().screen;
  // Taken from the canvas itself, so this test checks that the layout agrees with scaleFactor();
  // CanvasScaleTest checks the factor's own values.
  const float s = m.canvas.scaleFactor(screen);
  const auto all = platform::layoutCanvas(m.canvasObject, screen);
  const LaidOutElement* close = find(all, m.close);
  ASSERT_NE(close, nullptr);
  EXPECT_FLOAT_EQ(close->scale, s);
  EXPECT_GE(close->rect.x, 0);
  EXPECT_GE(close->rect.y, 0);
  EXPECT_LE(close->rect.xMax(), screen.x);
  EXPECT_LE(close->rect.yMax(), screen.y);
  // The 120 is the panel's inset of 100 plus the button's own margin of 20. In a 720 x 1280 window
  // followed by width the scale is 0.375, so the gap is 45 pixels.
  EXPECT_NEAR(screen.x - close->rect.xMax(), 120 * s, 1e-2f);
  EXPECT_NEAR(screen.y - close->rect.yMax(), 120 * s, 1e-2f);
  EXPECT_NEAR(close->rect.width, 200 * s, 1e-2f);
  EXPECT_NEAR(close->rect.height, 100 * s, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasWindowTest,
                         ::testing::Values(WindowCase{"SmallWindow", {1280, 720}, 0},
                                           WindowCase{"LargeWindow", {3840, 2160}, 0},
                                           WindowCase{"SquarishByHeight", {1024, 768}, 1},
                                           WindowCase{"TallPhoneByWidth", {720, 1280}, 0}),
                         [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.what); });

TEST_F(ScreenLayoutTest, LeavesOutInactiveObjectsAndObjectsOutsideCanvases) {
  Menu m(t.world);
  GameObject& world3d = t.world.createObject("Car");
  // Has a rectangle but no canvas above it, so a RectTransform alone does not put an object on the
  // screen.
  place(world3d, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  // Takes everything below the panel out with it, which leaves only the canvas's own entry.
  m.panel.SetActive(false);
  const auto all = platform::layoutScene(t.world.activeScene(), {1920, 1080});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].object.get(), &m.canvasObject);
}

// Hit testing ----------------------------------------------------------------

class HitTestTest : public ScreenLayoutTest {
 protected:
  // Lays the scene out again on each call, so changes made between two hits count at once.
  GameObject* hit(Vec2 p) { return platform::hitTest(platform::layoutScene(t.world.activeScene(), {1920, 1080}), p); }
};

TEST_F(HitTestTest, TopmostInteractiveElementUnderThePoint) {
  Menu m(t.world);
  // Badge: over Play's right half, later in order so drawn on top.
  GameObject& badge = m.panel.createChild("Badge");
  // With its pivot on the left edge at the panel's centre, the badge covers 960..1160 across while
  // Play covers 760..1160. So x = 800 tests Play alone and x = 1100 tests the overlap.
  place(badge, {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {200, 200});
  badge.addComponent<platform::Button>();

  EXPECT_EQ(hit({800, 540}), &m.play);
  EXPECT_EQ(hit({1100, 540}), &badge);
  EXPECT_EQ(hit({1700, 900}), &m.close);
  EXPECT_EQ(hit({50, 50}), nullptr);  // nothing interactive there
  EXPECT_EQ(hit({-5, 540}), nullptr);

  // A button's own icon passes the press up to the button.
  GameObject& icon = m.play.createChild("Icon");
  place(icon, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  icon.addComponent<platform::Image>();
  EXPECT_EQ(hit({800, 540}), &m.play);

  // A picture laid over a button blocks it, unless it is decoration only.
  GameObject& glare = m.panel.createChild("Glare");
  // 45% of the panel's 1720 is 774, so the picture ends at x = 874: over the point at 800 but
  // short of the badge.
  place(glare, {0, 0}, {.45f, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  auto& glareImage = glare.addComponent<platform::Image>();
  // Null, not Play: the picture takes the press, and nothing above it in the hierarchy can use it.
  // The icon differed in having a button as its parent.
  EXPECT_EQ(hit({800, 540}), nullptr);
  glareImage.raycastTarget = false;
  EXPECT_EQ(hit({800, 540}), &m.play);

  // A group that lets pointers through, and a switched-off badge, uncover Play.
  badge.addComponent<platform::CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(hit({1100, 540}), &m.play);
  // Put back first, so the next result comes from switching the badge off and not from the group.
  badge.getComponent<platform::CanvasGroup>()->blocksRaycasts = true;
  badge.SetActive(false);
  EXPECT_EQ(hit({1100, 540}), &m.play);
}

TEST_F(HitTestTest, HigherSortingCanvasIsOnTop) {
  Menu under(t.world);
  // Both menus have the same geometry, so the sorting order alone decides which Play is hit.
  under.canvas.sortingOrder = 5;
  Menu over(t.world);  // later in the scene, but sorted below
  EXPECT_EQ(hit({800, 540}), &under.play);
  over.canvas.sortingOrder = 6;
  EXPECT_EQ(hit({800, 540}), &over.play);
}

TEST_F(HitTestTest, StaleListSkipsObjectsSwitchedOffSince) {
  Menu m(t.world);
  // Taken before Play is switched off, as when something changes between layout and press. The
  // entry is still in the list, so hitTest() has to look at the object's present state.
  const auto all = platform::layoutScene(t.world.activeScene(), {1920, 1080});
  m.play.SetActive(false);
  EXPECT_EQ(platform::hitTest(all, {800, 540}), nullptr);
}

TEST_F(HitTestTest, TapOnTheHitElementClicksIt) {
  Menu m(t.world);
  int clicks = 0;
  m.close.getComponent<platform::Button>()->onClick.addListener([&] { ++clicks; });
  GameObject* target = hit({1700, 900});
  // Has to stop the test on a miss, since the next line follows the pointer.
  ASSERT_EQ(target, &m.close);
  platform::tap(*target);
  EXPECT_EQ(clicks, 1);
}

// Content ----------------------------------------------------------------------

TEST_F(ScreenLayoutTest, LayoutComesFromSceneFiles) {
  ASSERT_TRUE(t.loadSceneText("menu", R"({"objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
    "children": [{"name": "Title", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -10], "sizeDelta": [0, 60]},
      {"type": "Text", "text": "GARAGE", "fontSize": 40, "alignment": "middle center", "wrap": false}]}]}]})"));
  // Found by its path from the root, so the nesting in the file must have become parent and child.
  GameObject* title = t.world.activeScene().find("Canvas/Title");
  ASSERT_NE(title, nullptr);
  const auto all = platform::layoutScene(t.world.activeScene(), {1920, 1080});
  const LaidOutElement* e = find(all, *title);
  ASSERT_NE(e, nullptr);
  // The scale is 1080 / 720 = 1.5, so the 10 unit gap becomes 15 pixels and the 60 unit height 90.
  // The bottom edge is at 1080 - 15 - 90 = 975, and the width stretches over the screen.
  expectRect(e->rect, {0, 1080 - 15 - 90, 1920, 90});
  auto* text = title->getComponent<platform::Text>();
  const platform::TextStyle style = text->style(e->scale);
  // The style takes the element's scale, so text grows with its box: 40 x 1.5 = 60.
  EXPECT_FLOAT_EQ(style.size, 60);
  EXPECT_EQ(style.alignment, (platform::TextAlignment{platform::HAlign::Center, platform::VAlign::Middle}));
  EXPECT_FALSE(style.wrap);
}

TEST_F(ScreenLayoutTest, BadAlignmentFailsTheSceneNamingTheField) {
  platform::Scene scene(&t.world, "menu", -1);
  // Calls buildScene() directly and catches the exception by hand, because the message has to be
  // read as well as the type.
  try {
    platform::buildScene(platform::Json::parse(R"({"objects": [{"name": "Title",
      "components": [{"type": "Text", "alignment": "left right"}]}]})"),
                         scene, t.world, "menu.json");
    FAIL() << "the scene loaded";
  } catch (const platform::ContentError& e) {
    const std::string msg = e.what();
    // Both parts matter to whoever wrote the scene: which field is wrong, and what kind of value
    // belongs there.
    EXPECT_NE(msg.find("field 'alignment'"), std::string::npos) << msg;
    EXPECT_NE(msg.find("expected an alignment"), std::string::npos) << msg;
  }
}

}  // namespace
