// A results panel's effects: figures sliding in on "Animate" and counting
// up from 0 on arrival after "GetNumber", on the real clock.

#include "platform/anim/panel_effects.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using platform::GameObject;

namespace {

// Builds a panel whose row slides in while the figure inside it waits to count up, then drives
// both through broadcast messages from the panel. GetNumber takes the target from the text on show
// and puts 0 in its place, so the text has to be set first. The tests then move the clock and read
// the row's position, the text and the tick sounds.
struct Panel : testing_support::TestWorld {
  Panel() {
    // A non-fatal check, since the fatal gtest macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(loadSceneText("Road", R"({"objects": [{"name": "Panel", "components": [{"type": "Canvas"}], "children": [
      {"name": "Row", "components": [{"type": "RectTransform", "anchoredPosition": [100, 50]},
                                     {"type": "SlideIn", "offset": [-1000, 0], "seconds": 0.5}],
       "children": [{"name": "Money", "components": [{"type": "Text", "text": ""},
                                                     {"type": "AudioSource", "clip": "count_up", "playOnAwake": false},
                                                     {"type": "CountUpText", "seconds": 1}]}]}]}]})"));
    row = world.find("Panel/Row");
    money = world.find("Panel/Row/Money")->getComponent<platform::Text>();
  }
  platform::Vec2 where() { return row->getComponent<platform::RectTransform>()->anchoredPosition; }
  GameObject* row = nullptr;
  platform::Text* money = nullptr;
};

TEST(PanelEffectsTest, TheFigureSlidesInThenCountsUpToItsValueWithTicks) {
  Panel t;
  t.money->setText("465");
  GameObject& panel = *t.world.find("Panel");
  panel.BroadcastMessage("Animate");
  panel.BroadcastMessage("GetNumber");
  EXPECT_EQ(t.money->text, "0");
  // The slide starts at the resting place plus the offset: 100 - 1000 = -900, with y unchanged.
  EXPECT_EQ(t.where(), (platform::Vec2{-900, 50}));
  t.world.time().setTimeScale(0);  // a paused game still shows the panel
  t.seconds(0.25);
  EXPECT_GT(t.where().x, -900);
  EXPECT_LT(t.where().x, 100);
  EXPECT_EQ(t.money->text, "0");  // counting waits for the row to arrive
  // 0.25 s and 0.3 s make 0.55 s, past the 0.5 s slide, so the row rests exactly at its place.
  t.seconds(0.3);
  EXPECT_EQ(t.where(), (platform::Vec2{100, 50}));
  // The count began on arrival, so this lands about half way through its 1 s. The bounds stay
  // loose because the exact figure depends on the frame steps.
  t.seconds(0.5);
  const int halfway = std::stoi(t.money->text);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 465);
  t.seconds(0.6);
  EXPECT_EQ(t.money->text, "465");
  EXPECT_GT(t.world.service<platform::AudioListener>().timesPlayed("count_up"), 3);
}

TEST(PanelEffectsTest, DecimalFiguresEndWholeAndAStrangeTextCountsToZero) {
  Panel t;
  t.money->setText("12.50");
  t.world.find("Panel")->BroadcastMessage("GetNumber");
  EXPECT_FLOAT_EQ(t.world.find("Panel/Row/Money")->getComponent<platform::CountUpText>()->target(), 12.5f);
  // No Animate was sent, so there is no arrival to set the count off, and the test starts it by
  // hand.
  t.world.find("Panel/Row/Money")->getComponent<platform::CountUpText>()->StartCounting();
  t.seconds(1.1);
  EXPECT_EQ(t.money->text, "13");  // the nearest whole number, a half away from zero

  t.money->setText("Win!");
  t.world.find("Panel")->BroadcastMessage("GetNumber");
  // A text that cannot be read as a number counts to 0 and leaves a line in the log.
  EXPECT_EQ(t.money->text, "0");
  EXPECT_TRUE(t.log().contains("'Win!' is not a number"));
}

}  // namespace
