// When a tap on a button does something, and how pointer events reach
// interface elements.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/service_world.h"

using platform::Button;
using platform::CanvasGroup;
using platform::GameObject;

namespace {

// Canvas (group) / Panel (group) / Buy (button), all usable to begin with.
struct Shop {
  // The listener holds `this`, so a Shop has to stay at the address where it was built for as long
  // as its button can be clicked: a copied or moved Shop would leave the count going to the old
  // one.
  explicit Shop(platform::World& w)
      : canvas(w.createObject("Canvas")),
        panel(canvas.createChild("Panel")),
        buy(panel.createChild("Buy")),
        canvasGroup(canvas.addComponent<CanvasGroup>()),
        panelGroup(panel.addComponent<CanvasGroup>()),
        button(buy.addComponent<Button>()) {
    button.onClick.addListener([this] { ++clicks; });
  }
  // Initialisers run in the order these members are declared, not the order they are written in
  // the constructor. Canvas must come before Panel, Panel before Buy, and the objects before the
  // components added to them.
  GameObject& canvas;
  GameObject& panel;
  GameObject& buy;
  CanvasGroup& canvasGroup;
  CanvasGroup& panelGroup;
  Button& button;
  int clicks = 0;
};

// One way of changing a fresh, usable Shop, and whether a click should then get through. `arrange`
// is a plain function pointer, so the lambdas in the table cannot capture anything.
struct ClickCase {
  const char* what;
  void (*arrange)(Shop&);
  bool clicks;
};

class ButtonClickTest : public ::testing::TestWithParam<ClickCase> {
 protected:
  testing_support::ServiceWorld t;
};

TEST_P(ButtonClickTest, ClicksOnlyWhenUsable) {
  Shop shop(t.world);
  GetParam().arrange(shop);
  EXPECT_EQ(shop.button.click(), GetParam().clicks);
  // Counting the listener's calls as well as checking the result catches a click that reports
  // success without telling anyone, or tells them twice.
  EXPECT_EQ(shop.clicks, GetParam().clicks ? 1 : 0);
}

// The generator at the end turns `what` into the test's name, so each `what` must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTest,
    ::testing::Values(
        ClickCase{"Usable", [](Shop&) {}, true},
        ClickCase{"NotInteractable", [](Shop& s) { s.button.interactable = false; }, false},
        ClickCase{"ObjectInactive", [](Shop& s) { s.buy.SetActive(false); }, false},
        ClickCase{"ParentInactive", [](Shop& s) { s.canvas.SetActive(false); }, false},
        ClickCase{"ButtonDisabled", [](Shop& s) { s.button.setEnabled(false); }, false},
        ClickCase{"PanelGroupLocked", [](Shop& s) { s.panelGroup.interactable = false; }, false},
        ClickCase{"CanvasGroupLocked", [](Shop& s) { s.canvasGroup.interactable = false; }, false},
        ClickCase{"LockedGroupDisabled",
                  [](Shop& s) {
                    // The group stays locked and is then switched off, yet the click is expected
                    // to work: a disabled group has no say over what is below it.
                    s.canvasGroup.interactable = false;
                    s.canvasGroup.setEnabled(false);
                  },
                  true},
        ClickCase{"PanelIgnoresLockedCanvas",
                  [](Shop& s) {
                    // Buy sits below both groups. The panel is usable itself and stops the search
                    // going further up, so the canvas's lock never reaches the button.
                    s.canvasGroup.interactable = false;
                    s.panelGroup.ignoreParentGroups = true;
                  },
                  true},
        // Letting pointers through does not stop a click made in code.
        ClickCase{"GroupPassesPointers", [](Shop& s) { s.panelGroup.blocksRaycasts = false; }, true}),
    [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.what); });

TEST(ButtonTest, TemplateButtonNeverClicks) {
  testing_support::ServiceWorld t;
  GameObject loose("Buy");  // not in any scene, like a template
  Button& b = loose.addComponent<Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  EXPECT_FALSE(b.click());
  EXPECT_EQ(clicks, 0);
}

// Records every pointer call it gets.
struct DragSurface : platform::Component, platform::PointerHandler {
  std::string calls;
  void OnPointerDown(const platform::PointerData&) override { calls += "down "; }
  void OnPointerUp(const platform::PointerData&) override { calls += "up "; }
  void OnBeginDrag(const platform::PointerData&) override { calls += "begin "; }
  // The horizontal move is cut to a whole number and written into the record, so a delta of {12,
  // 0} reads "drag12 ". This shows the data arrives, not just the call.
  void OnDrag(const platform::PointerData& d) override { calls += "drag" + std::to_string(static_cast<int>(d.delta.x)) + " "; }
  void OnEndDrag(const platform::PointerData&) override { calls += "end "; }
};

// Overrides the press alone, so the later events of a gesture pass through it without throwing.
struct Exploding : platform::Component, platform::PointerHandler {
  void OnPointerDown(const platform::PointerData&) override { throw std::runtime_error("surface broke"); }
};

TEST(PointerTest, EventsReachEveryLiveHandlerOnTheObject) {
  testing_support::ServiceWorld t;
  GameObject& o = t.world.createObject("Surface");
  // Added ahead of the recorders so that its exception comes before their turn. The expected count
  // of 2 is this handler plus `first`; the disabled surface and the Text are not counted.
  o.addComponent<Exploding>();
  DragSurface& first = o.addComponent<DragSurface>();
  DragSurface& off = o.addComponent<DragSurface>();
  off.setEnabled(false);
  o.addComponent<platform::Text>();  // not a pointer handler

  using platform::PointerEvent;
  platform::PointerData d;
  d.delta = {12, 0};
  // The throwing handler is reported and the next one still gets the event.
  EXPECT_EQ(platform::sendPointerEvent(o, PointerEvent::Down, d), 2);
  platform::sendPointerEvent(o, PointerEvent::BeginDrag, d);
  platform::sendPointerEvent(o, PointerEvent::Drag, d);
  platform::sendPointerEvent(o, PointerEvent::EndDrag, d);
  platform::sendPointerEvent(o, PointerEvent::Up, d);

  // The order is simply the order of the sends above. Nothing here sorts the events or fills in
  // missing ones.
  EXPECT_EQ(first.calls, "down begin drag12 end up ");
  EXPECT_EQ(off.calls, "");
  EXPECT_TRUE(t.log().contains("surface broke"));
}

TEST(PointerTest, TapClicksButtonUnlessPointersCannotReachIt) {
  testing_support::ServiceWorld t;
  Shop shop(t.world);
  EXPECT_EQ(platform::tap(shop.buy), 1);
  EXPECT_EQ(shop.clicks, 1);

  shop.canvasGroup.blocksRaycasts = false;  // the whole canvas lets taps through
  EXPECT_EQ(platform::tap(shop.buy), 0);
  // Put back before the panel is hidden, so the next zero can only come from the inactive parent.
  shop.canvasGroup.blocksRaycasts = true;
  shop.panel.SetActive(false);
  EXPECT_EQ(platform::tap(shop.buy), 0);
  EXPECT_EQ(shop.clicks, 1);
}

TEST(CanvasGroupTest, AlphaMultipliesDownTheHierarchyAndStaysInRange) {
  testing_support::ServiceWorld t;
  Shop shop(t.world);
  shop.canvasGroup.setAlpha(0.5f);
  shop.panelGroup.setAlpha(2.0f);  // kept at 1
  EXPECT_FLOAT_EQ(shop.panelGroup.alpha(), 1.0f);
  // Buy has no group of its own, so its alpha is the product of those above: 0.5 x 1 = 0.5. Had
  // the panel kept 2, this would be 1.
  EXPECT_FLOAT_EQ(platform::groupAlpha(shop.buy), 0.5f);
  shop.panelGroup.setAlpha(0.5f);
  EXPECT_FLOAT_EQ(platform::groupAlpha(shop.buy), 0.25f);
  // Only the canvas's factor drops out. The panel's own 0.5 still counts, so 0.25 goes back to
  // 0.5.
  shop.panelGroup.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(platform::groupAlpha(shop.buy), 0.5f);
}

}  // namespace
