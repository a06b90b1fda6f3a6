// When a held control reads as held: per finger, and never while it cannot be used.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas_group.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/pointer.h"
#include "support/service_world.h"

using namespace platform;

namespace {

struct Pedal {
  explicit Pedal(World& w)
      : canvas(w.createObject("Canvas")),
        gas(canvas.createChild("Gas")),
        group(canvas.addComponent<CanvasGroup>()),
        button(gas.addComponent<HoldButton>()) {}
  void down(int finger) { sendPointerEvent(gas, PointerEvent::Down, PointerData{finger}); }
  void up(int finger) { sendPointerEvent(gas, PointerEvent::Up, PointerData{finger}); }
  GameObject& canvas;
  GameObject& gas;
  CanvasGroup& group;
  HoldButton& button;
};

TEST(HoldButton, HeldWhileAnyFingerIsDownOnIt) {
  testing_support::ServiceWorld t;
  Pedal p(t.world);
  EXPECT_FALSE(p.button.held());
  p.down(1);
  EXPECT_TRUE(p.button.held());
  p.down(2);
  p.up(1);
  EXPECT_TRUE(p.button.held()) << "the second finger still holds it";
  p.down(2);  // the same finger twice counts once
  p.up(2);
  EXPECT_FALSE(p.button.held());
  p.up(3);  // a finger that was never down
  EXPECT_FALSE(p.button.held());
}

struct Blocked {
  const char* what;
  void (*block)(Pedal&);
  void (*unblock)(Pedal&);
  bool heldAfter;  // whether the finger still down holds it again once unblocked
};

class HoldButtonBlocked : public ::testing::TestWithParam<Blocked> {};

TEST_P(HoldButtonBlocked, IsNotHeldWhileItCannotBeUsed) {
  testing_support::ServiceWorld t;
  Pedal p(t.world);
  p.down(0);
  GetParam().block(p);
  EXPECT_FALSE(p.button.held());
  GetParam().unblock(p);
  EXPECT_EQ(p.button.held(), GetParam().heldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoldButtonBlocked,
    ::testing::Values(
        Blocked{"NotInteractable", [](Pedal& p) { p.button.setInteractable(false); }, [](Pedal& p) { p.button.setInteractable(true); }, true},
        Blocked{"GroupForbidsUse", [](Pedal& p) { p.group.interactable = false; }, [](Pedal& p) { p.group.interactable = true; }, true},
        // Switched off it lets go: the finger has to come down again.
        Blocked{"SwitchedOff", [](Pedal& p) { p.button.setEnabled(false); }, [](Pedal& p) { p.button.setEnabled(true); }, false},
        Blocked{"Hidden", [](Pedal& p) { p.gas.SetActive(false); }, [](Pedal& p) { p.gas.SetActive(true); }, false}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
