// Fingers on the laid-out interface: which element a press reaches, when a
// drag starts, what a lift clicks, sliders under the finger, typing into a
// field, and canvases that float over objects in the 3D world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/test_world.h"

using platform::GameObject;
using platform::PointerData;
using platform::Vec2;

namespace {

// Writes down every pointer event it gets.
class Recorder : public platform::Component, public platform::PointerHandler {
 public:
  std::vector<std::string> events;
  PointerData last;
  void OnPointerDown(const PointerData& p) override { note("down", p); }
  void OnPointerUp(const PointerData& p) override { note("up", p); }
  void OnPointerClick(const PointerData& p) override { note("click", p); }
  void OnBeginDrag(const PointerData& p) override { note("begin", p); }
  void OnDrag(const PointerData& p) override { note("drag", p); }
  void OnEndDrag(const PointerData& p) override { note("end", p); }

 private:
  void note(const char* what, const PointerData& p) {
    events.emplace_back(what);
    last = p;
  }
};

platform::RectTransform& place(GameObject& o, Vec2 anchor, Vec2 size) {
  auto& rt = o.addComponent<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
  rt.sizeDelta = size;
  return rt;
}

// A 1920 x 1080 screen: a full-screen drag surface, and a 400 x 200 button
// in the middle (760..1160, 440..640) with a label over it.
class FingerTest : public ::testing::Test {
 protected:
  FingerTest()
      : canvas(t.world.createObject("Canvas")),
        surface(canvas.createChild("Surface")),
        button(canvas.createChild("Button")),
        label(button.createChild("Label")) {
    t.world.service<platform::Screen>().setSize(1920, 1080);
    canvas.addComponent<platform::Canvas>();
    auto& stretched = surface.addComponent<platform::RectTransform>();
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {0, 0};
    drags = &surface.addComponent<Recorder>();
    place(button, {.5f, .5f}, {400, 200});
    presses = &button.addComponent<Recorder>();
    button.addComponent<platform::Button>().onClick.addListener([this] { ++clicks; });
    place(label, {.5f, .5f}, {300, 100});
    label.addComponent<platform::Image>();  // the label's own backdrop passes presses up
    t.frames(1);
  }
  platform::Input& input() { return t.world.service<platform::Input>(); }
  void frame() { t.frames(1); }

  testing_support::TestWorld t;
  GameObject& canvas;
  GameObject& surface;
  GameObject& button;
  GameObject& label;
  Recorder* drags = nullptr;
  Recorder* presses = nullptr;
  int clicks = 0;
};

using Events = std::vector<std::string>;

TEST_F(FingerTest, ATapClicksWhatItLandsOnAndALiftElsewhereDoesNot) {
  input().beginTouch(0, {960, 540});  // on the label, inside the button
  frame();
  EXPECT_EQ(presses->events, (Events{"down"}));
  EXPECT_EQ(t.world.service<platform::EventSystem>().pressed(0), &button);
  input().endTouch(0);
  frame();
  EXPECT_EQ(presses->events, (Events{"down", "up", "click"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(drags->events.empty());

  // Pressed on the button, slid off it and lifted: the button keeps the
  // finger (it gets the drag) but is not clicked.
  presses->events.clear();
  input().beginTouch(0, {960, 540});
  frame();
  input().moveTouch(0, {960, 900});
  frame();
  input().endTouch(0);
  frame();
  EXPECT_EQ(presses->events, (Events{"down", "begin", "drag", "up", "end"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(drags->events.empty());

  // A cancelled touch never clicks.
  input().beginTouch(0, {960, 540});
  frame();
  input().cancelTouch(0);
  frame();
  EXPECT_EQ(clicks, 1);

  // Down and up between two frames is still a tap.
  input().beginTouch(0, {960, 540});
  input().endTouch(0);
  frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(FingerTest, ADragStartsPastTheThresholdAndReportsEachMove) {
  input().beginTouch(3, {200, 200});
  frame();
  input().moveTouch(3, {206, 200});  // a wobble
  frame();
  EXPECT_EQ(drags->events, (Events{"down"}));
  input().moveTouch(3, {215, 200});
  frame();
  EXPECT_EQ(drags->events, (Events{"down", "begin", "drag"}));
  EXPECT_EQ(drags->last.pointerId, 3);
  EXPECT_EQ(drags->last.delta, (Vec2{9, 0}));
  EXPECT_EQ(drags->last.pressPosition, (Vec2{200, 200}));
  frame();  // resting: no drag event
  input().moveTouch(3, {235, 190});
  frame();
  input().endTouch(3);
  frame();
  EXPECT_EQ(drags->events, (Events{"down", "begin", "drag", "drag", "up", "end", "click"}));
  EXPECT_TRUE(presses->events.empty());
}

TEST_F(FingerTest, APanelBackgroundBlocksWhatIsUnderIt) {
  GameObject& panel = canvas.createChild("Panel");
  auto& rt = panel.addComponent<platform::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  panel.addComponent<platform::Image>();
  input().beginTouch(0, {960, 540});
  frame();
  input().endTouch(0);
  frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(drags->events.empty());
}

TEST_F(FingerTest, ANamedElementTakesTheFingerWhereverItLands) {
  GameObject& offscreen = t.world.createObject("Hidden");  // no layout at all
  auto& rec = offscreen.addComponent<Recorder>();
  t.world.service<platform::EventSystem>().pressOn(0, offscreen);
  input().beginTouch(0, {960, 540});
  frame();
  input().moveTouch(0, {1000, 540});
  frame();
  input().endTouch(0);
  frame();
  EXPECT_EQ(rec.events, (Events{"down", "begin", "drag", "up", "end", "click"}));
  EXPECT_TRUE(presses->events.empty());
}

TEST_F(FingerTest, ASliderFollowsTheFingerAlongItsBar) {
  GameObject& volume = canvas.createChild("Volume");
  place(volume, {.5f, .2f}, {800, 40});  // 560..1360 across
  auto& slider = volume.addComponent<platform::Slider>();
  slider.setMaxValue(10);
  input().beginTouch(0, {760, 216});
  frame();
  EXPECT_FLOAT_EQ(slider.value(), 2.5f);
  input().moveTouch(0, {1500, 216});  // past the end: held at the top
  frame();
  EXPECT_FLOAT_EQ(slider.value(), 10);
  slider.interactable = false;
  input().moveTouch(0, {560, 216});
  frame();
  EXPECT_FLOAT_EQ(slider.value(), 10);
  input().endTouch(0);
  frame();
}

TEST_F(FingerTest, ThePressedFieldTakesTheTypingUntilEnterOrAPressElsewhere) {
  GameObject& nameField = canvas.createChild("Name");
  place(nameField, {.5f, .9f}, {600, 80});  // 660..1260, 932..1012
  auto& field = nameField.addComponent<platform::InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });

  input().typeText("ignored");  // nothing has the keyboard yet
  frame();
  EXPECT_EQ(field.text, "");

  input().beginTouch(0, {960, 970});
  input().endTouch(0);
  frame();
  EXPECT_EQ(t.world.service<platform::EventSystem>().focused(), &field);
  input().typeText("Жук7");
  frame();
  input().typeText("\b\b9");  // two characters off, one of them two bytes long
  frame();
  EXPECT_EQ(field.text, "Жу9");
  input().typeText("\n");
  frame();
  EXPECT_EQ(ended, (std::vector<std::string>{"Жу9"}));
  EXPECT_EQ(t.world.service<platform::EventSystem>().focused(), nullptr);

  // Focus again, then a press on the button ends the edit.
  input().beginTouch(0, {960, 970});
  input().endTouch(0);
  frame();
  input().beginTouch(0, {960, 540});
  input().endTouch(0);
  frame();
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(t.world.service<platform::EventSystem>().focused(), nullptr);
  input().typeText("x");
  frame();
  EXPECT_EQ(field.text, "Жу9");
}

TEST(WorldCanvasTest, FloatsOverItsObjectAndHidesBehindTheCamera) {
  testing_support::TestWorld t;
  t.world.service<platform::Screen>().setSize(1920, 1080);
  GameObject& eye = t.world.createObject("Camera");
  eye.setTag("MainCamera");
  eye.addComponent<platform::Camera>();
  GameObject& tag = t.world.createObject("NameTag");
  tag.transform().setPosition({0, 0, 10});  // straight ahead: the screen's centre
  auto& canvas = tag.addComponent<platform::Canvas>();
  canvas.worldSpace = true;
  auto& rt = tag.addComponent<platform::RectTransform>();
  rt.sizeDelta = {200, 50};
  rt.pivot = {.5f, 0};  // the tag's bottom edge on the point
  GameObject& name = tag.createChild("Name");
  auto& nameRt = name.addComponent<platform::RectTransform>();
  nameRt.anchorMin = {0, 0};
  nameRt.anchorMax = {1, 1};
  nameRt.sizeDelta = {0, 0};

  const platform::ScreenProjector project = [&](platform::Vec3 p, Vec2& at) {
    return platform::Camera::projectToScreen(t.world, p, at);
  };
  auto all = platform::layoutWorld(t.world, {1920, 1080}, project);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NEAR(all[1].rect.x, 960 - 100, 1e-2f);
  EXPECT_NEAR(all[1].rect.y, 540, 1e-2f);
  EXPECT_NEAR(all[1].rect.width, 200, 1e-2f);

  tag.transform().setPosition({0, 0, -10});
  EXPECT_TRUE(platform::layoutWorld(t.world, {1920, 1080}, project).empty());
  EXPECT_TRUE(platform::layoutWorld(t.world, {1920, 1080}).empty());  // nothing to place it by
}

}  // namespace
