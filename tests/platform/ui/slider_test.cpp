// Sliders keep their value in range and tell only real changes; text inputs
// take typing only while usable.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/service_world.h"

using platform::Slider;

namespace {

struct ClampCase {
  float min, max;
  bool whole;
  float set;
  float expected;
};

class SliderClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SliderClampTest, ValueStaysInRange) {
  testing_support::ServiceWorld t;
  const ClampCase& c = GetParam();
  Slider& s = t.world.createObject("Bar").addComponent<Slider>();
  s.setMinValue(c.min);
  s.setMaxValue(c.max);
  s.setWholeNumbers(c.whole);
  s.setValue(c.set);
  EXPECT_FLOAT_EQ(s.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderClampTest,
                         ::testing::Values(ClampCase{0, 1, false, 0.4f, 0.4f},    // inside
                                           ClampCase{0, 1, false, -3, 0},         // below
                                           ClampCase{0, 1, false, 9, 1},          // above
                                           ClampCase{0, 2, true, 1.4f, 1},        // whole: nearest
                                           ClampCase{0, 4, true, 2.5f, 2},        // whole: half to even
                                           ClampCase{0, 2, true, 7, 2},           // whole and above
                                           ClampCase{0.5f, 2.5f, true, 0.6f, 1},  // whole, rounded back into range
                                           ClampCase{3, 1, false, 0, 1}));        // range written backwards

TEST(SliderTest, TellsListenersOnlyOfRealChanges) {
  testing_support::ServiceWorld t;
  Slider& s = t.world.createObject("Bar").addComponent<Slider>();
  std::vector<float> heard;
  s.onValueChanged.addListener([&](float v) { heard.push_back(v); });

  s.setValue(0.5f);
  s.setValue(0.5f);                // same value: nothing
  s.setValueWithoutNotify(0.25f);  // quiet
  s.setValue(5);                   // clamped to 1
  s.setValue(7);                   // still 1: nothing
  s.setValue(std::numeric_limits<float>::quiet_NaN());  // ignored
  s.setMaxValue(0.5f);             // the value moves into the new range
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f, 0.5f}));
  EXPECT_FLOAT_EQ(s.value(), 0.5f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
}

TEST(SliderTest, ListenerAddedByAListenerWaitsForTheNextChange) {
  testing_support::ServiceWorld t;
  Slider& s = t.world.createObject("Bar").addComponent<Slider>();
  int late = 0;
  s.onValueChanged.addListener([&](float) { s.onValueChanged.addListener([&](float) { ++late; }); });
  s.setValue(0.5f);
  EXPECT_EQ(late, 0);
  s.setValue(0.75f);
  EXPECT_EQ(late, 1);
}

TEST(SliderTest, SceneValueOutsideItsRangeIsSettledOnLoad) {
  testing_support::ServiceWorld t;
  // The value comes before the range in the file, and is too large for it.
  ASSERT_TRUE(t.loadSceneText("bars", R"({"objects": [
    {"name": "Bar", "components": [{"type": "Slider", "value": 5, "minValue": 0, "maxValue": 2, "wholeNumbers": true}]}]})"));
  EXPECT_FLOAT_EQ(t.world.find("Bar")->getComponent<Slider>()->value(), 2.0f);
}

TEST(InputFieldTest, TypingWorksOnlyWhileUsableAndKeepsToTheLimit) {
  testing_support::ServiceWorld t;
  platform::GameObject& lobby = t.world.createObject("Lobby");
  auto& group = lobby.addComponent<platform::CanvasGroup>();
  auto& name = lobby.createChild("Nickname").addComponent<platform::InputField>();
  name.characterLimit = 5;
  std::vector<std::string> heard;
  name.onValueChanged.addListener([&](const std::string& v) { heard.push_back(v); });

  // Five characters of two bytes each: the cut falls between characters.
  EXPECT_TRUE(name.setText("Гонщик"));
  EXPECT_EQ(name.text, "Гонщи");
  EXPECT_TRUE(name.setText("Гонщи"));  // unchanged: nobody is told

  group.interactable = false;
  EXPECT_FALSE(name.setText("Ace"));
  name.interactable = true;
  group.interactable = true;
  name.interactable = false;
  EXPECT_FALSE(name.setText("Ace"));
  EXPECT_EQ(name.text, "Гонщи");
  EXPECT_EQ(heard, (std::vector<std::string>{"Гонщи"}));
}

}  // namespace
