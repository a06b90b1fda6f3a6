// The hide-after-a-while helper the garage puts on its alert banner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/AutoDisableAfterAWhile.h"
#include "support/test_world.h"

namespace {

class AutoDisableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.loadSceneText("Garage", R"({ "objects": [ { "name": "Canvas", "children": [
        { "name": "Alert", "active": false, "components": [ { "type": "AutoDisableAfterAWhile", "Secs": 3 } ] } ] } ] })"));
  }
  platform::GameObject& alert() { return *t.world.find("Canvas/Alert", true); }
  bool shown() { return alert().activeInHierarchy(); }

  testing_support::TestWorld t;
};

TEST_F(AutoDisableTest, HidesItselfTheSetTimeAfterBeingShown) {
  t.seconds(5);
  EXPECT_FALSE(shown());  // it never shows itself
  alert().SetActive(true);
  t.seconds(2.9);
  EXPECT_TRUE(shown());
  t.seconds(0.2);
  EXPECT_FALSE(shown());
}

struct InterruptCase {
  const char* name;
  bool byParent;  // hidden by its canvas rather than itself
};

TEST_F(AutoDisableTest, ShowingAgainAfterAnEarlierHideGivesTheFullTime) {
  for (const InterruptCase c : {InterruptCase{"hidden directly", false}, InterruptCase{"canvas hidden", true}}) {
    SCOPED_TRACE(c.name);
    alert().SetActive(true);
    t.seconds(2);
    platform::GameObject& hidden = c.byParent ? *t.world.find("Canvas") : alert();
    hidden.SetActive(false);
    t.seconds(0.5);
    hidden.SetActive(true);
    ASSERT_TRUE(shown());
    // The first showing's three seconds are up now; the second's are not.
    t.seconds(2.5);
    EXPECT_TRUE(shown());
    t.seconds(0.6);
    EXPECT_FALSE(shown());
  }
}

TEST_F(AutoDisableTest, ShowingAStillVisibleBannerKeepsItsTime) {
  alert().SetActive(true);
  t.seconds(2);
  alert().SetActive(true);  // shown again while on screen: no new start
  t.seconds(1.1);
  EXPECT_FALSE(shown());
}

}  // namespace
