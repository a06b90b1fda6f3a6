// Colours with 8-bit channels: read from content, drawn with float channels,
// and refused with a message naming the field when a channel is not a byte.

#include <gtest/gtest.h>

#include <string>

#include "menus/ThemedUI.h"
#include "platform/engine/game_object.h"
#include "support/test_world.h"

namespace {

TEST(Color32, ReadsThreeOrFourBytesAndConvertsEachByDividingBy255) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "T", "components": [{"type": "ThemedUIData",
    "textColor": [255, 128, 0], "custom1": {"text1": [1, 2, 3, 4]}}]}]})"));
  auto* data = t.world.find("T")->getComponent<game::ThemedUIData>();
  EXPECT_EQ(data->textColor, (platform::Color32{255, 128, 0, 255}));
  EXPECT_EQ(data->custom1.text1, (platform::Color32{1, 2, 3, 4}));
  const platform::Vec4 f = data->textColor.toFloat();
  EXPECT_FLOAT_EQ(f.x, 1.0f);
  EXPECT_NEAR(f.y, 0.502f, 1e-3);
  EXPECT_FLOAT_EQ(f.z, 0.0f);
  EXPECT_FLOAT_EQ(f.w, 1.0f);
}

TEST(Color32, ABadColourFailsTheLoadNamingTheField) {
  for (const char* bad : {"[256, 0, 0]", "[0, 0]", "[0.5, 0, 0]", "\"red\""}) {
    testing_support::TestWorld t;
    EXPECT_FALSE(t.loadSceneText("S", std::string(R"({"objects": [{"name": "T", "components": [{"type": "ThemedUIData", "textColor": )") +
                                          bad + "}]}]}"))
        << bad;
    EXPECT_TRUE(t.log().contains("textColor")) << bad;
  }
}

}  // namespace
