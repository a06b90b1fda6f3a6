// The layout check finds what a player would see wrong: a label whose text
// does not fit, an element off the screen, two controls over each other
// (unless one is marked), a text printed into another, each with its path,
// in a panel hidden at start too.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/core/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/ui/font.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/translations.h"
#include "support/test_world.h"

namespace {

// A garage-like canvas at 1920x1080: a panel hidden at start with a label and
// two buttons side by side.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Panel", "active": false,
   "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
    {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [400, 60]},
                                     {"type": "Text", "text": "TITLE", "fontSize": 40, "wrap": false}]},
    {"name": "Price", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [400, 60]},
                                     {"type": "Text", "text": "3000", "fontSize": 40, "translate": false}]},
    {"name": "Buy", "components": [{"type": "RectTransform", "anchoredPosition": [-150, -200], "sizeDelta": [280, 80]},
                                   {"type": "Button"}]},
    {"name": "Rent", "components": [{"type": "RectTransform", "anchoredPosition": [150, -200], "sizeDelta": [280, 80]},
                                    {"type": "Button"}]}
   ]}
]}]})";

// One loaded scene with the font and the translations the check measures text against. Each test,
// and each planted case, builds its own, so a change made to one scene cannot show up in another.
struct Planted {
  testing_support::TestWorld t;
  platform::Log log;
  // Members are initialised in the order they are declared, so the log has to stay above the font,
  // whose loading takes it.
  std::unique_ptr<platform::Font> font = platform::Font::load(platform::Font::defaultPath(), log);
  platform::Translations translations;

  Planted() {
    // These are EXPECT rather than ASSERT because a fatal assertion returns from the function,
    // which gtest does not allow in a constructor.
    EXPECT_FALSE(font->empty());
    EXPECT_TRUE(t.loadSceneText("Check", kScene));
    // One row holds the same title in five languages. Only the last, at index 4 counting from
    // zero, is too long for the 400-unit Title box; the test below relies on that index.
    translations.add({"ЗАГОЛОВОК", "TITLE", "TÍTULO", "TÍTULO", "SEGERA LEBIH BANYAK MOBIL MOBIL BARU!"});
  }
  std::vector<platform::LayoutFault> check() { return platform::checkScene(t.world.activeScene(), {1920, 1080}, {*font, translations}); }
  // The panel starts inactive, so the lookup passes true to reach what lies under it. The path
  // must exist, as the result is dereferenced straight away.
  platform::GameObject& at(const char* path) { return *t.world.find(path, true); }
  platform::RectTransform& rect(const char* path) { return *at(path).getComponent<platform::RectTransform>(); }
};

// This is also the baseline for the other cases: the untouched scene gives exactly one fault. Buy
// and Rent stand 300 apart and are 280 wide, which leaves a gap of 20, so they raise nothing.
TEST(LayoutCheck, OnlyTheTextTooLongInOneLanguageIsAFault) {
  Planted p;
  const auto faults = p.check();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].path, "Canvas/Panel/Title");
  EXPECT_EQ(faults[0].language, 4);
  EXPECT_NE(faults[0].problem.find("does not fit"), std::string::npos) << faults[0].problem;
}

TEST(LayoutCheck, EachPlantedFaultIsFoundWithItsPath) {
  // Each case moves or rewrites one element just far enough. Price at y 10 lies almost on Title at
  // 0, both 60 high. Rent at x 900 is 60 short of the screen edge at 960, less than half its width
  // of 280. Rent at -50 is 100 from Buy, so they share 180 units. For a pair, the fault sits on
  // one element's path and its message names the other.
  struct Case {
    const char* what;
    std::function<void(Planted&)> plant;
    const char* path;
    // A fragment of the message, matched anywhere in it, while the path must match exactly.
    const char* problem;
  } cases[] = {
      {"an overflowing label",
       [](Planted& p) { p.at("Canvas/Panel/Title").getComponent<platform::Text>()->text = "A TITLE FAR TOO LONG FOR ITS BOX ON ANY SCREEN"; },
       "Canvas/Panel/Title", "does not fit"},
      {"a text into another", [](Planted& p) { p.rect("Canvas/Panel/Price").anchoredPosition.y = 10; }, "Canvas/Panel/Title",
       "runs into the text of Canvas/Panel/Price"},
      {"off the screen", [](Planted& p) { p.rect("Canvas/Panel/Rent").anchoredPosition.x = 900; }, "Canvas/Panel/Rent",
       "off the screen"},
      {"two controls over each other", [](Planted& p) { p.rect("Canvas/Panel/Rent").anchoredPosition.x = -50; },
       "Canvas/Panel/Buy", "overlaps the control Canvas/Panel/Rent"},
      {"a money icon misspelt", [](Planted& p) { p.at("Canvas/Panel/Price").getComponent<platform::Text>()->icon = "coins"; },
       "Canvas/Panel/Price", "unknown icon \"coins\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Planted p;
    c.plant(p);
    const auto faults = p.check();
    // Searches instead of counting, because Title's overlong translation is still reported in the
    // cases that leave its text alone.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const platform::LayoutFault& f) {
      return f.path == c.path && f.problem.find(c.problem) != std::string::npos;
    })) << faults.size() << " faults";
    // The check looks inside hidden panels, so this makes sure the panel is still switched off
    // afterwards.
    EXPECT_FALSE(p.at("Canvas/Panel").activeSelf()) << "the scene is left as it was";
  }
}

TEST(LayoutCheck, AMarkedControlMayLieOverAnother) {
  Planted p;
  // The same overlap as in the planted case above, where the fault was reported on Buy. Marking
  // Rent alone is enough to silence it.
  p.rect("Canvas/Panel/Rent").anchoredPosition.x = -50;
  p.rect("Canvas/Panel/Rent").mayOverlap = true;
  // The list is not expected to be empty, since Title's translation fault remains; only overlaps
  // must be gone.
  for (const auto& f : p.check()) EXPECT_EQ(f.problem.find("overlaps"), std::string::npos) << f.path << ": " << f.problem;
}

// A coin or key before a figure stays inside the label's box, left of the
// words and clear of them, however the label aligns; the words give it room.
TEST(TextIcon, SitsInsideTheBoxBeforeTheWordsAtEveryAlignment) {
  platform::Log log;
  auto font = platform::Font::load(platform::Font::defaultPath(), log);
  ASSERT_FALSE(font->empty());
  const platform::Rect box{100, 100, 300, 60};
  for (const char* align : {"middle left", "middle center", "middle right"}) {
    for (const char* icon : {"coin", "key"}) {
      SCOPED_TRACE(std::string(align) + " " + icon);
      platform::Text text;
      text.text = "25000";
      text.fontSize = 40;
      text.icon = icon;
      ASSERT_TRUE(platform::TextAlignment::parse(align, text.alignment));
      // The words are laid out in this narrower box, not the full one, which leaves space for the
      // icon.
      const platform::Rect words = text.wordsBox(box, 1);
      EXPECT_LT(words.width, box.width);
      const platform::TextLayout laid = platform::layoutText(*font, text.text, words, text.style(1));
      platform::Text::Icon placed{};
      // The icon is placed from the finished layout, because where the words begin depends on the
      // alignment.
      ASSERT_TRUE(text.iconFor(laid, text.style(1).size, placed));
      EXPECT_GE(placed.rect.x, box.x);
      EXPECT_LE(placed.rect.yMax(), box.yMax());
      EXPECT_GE(placed.rect.y, box.y);
      for (const platform::GlyphQuad& q : laid.quads) EXPECT_LE(placed.rect.xMax(), q.rect.x) << "the icon runs into the words";
    }
  }
  // With no icon set, the words keep the whole box and there is nothing to place.
  platform::Text plain;
  plain.text = "25000";
  EXPECT_EQ(plain.wordsBox(box, 1), box);
  platform::Text::Icon none{};
  EXPECT_FALSE(plain.iconFor(platform::layoutText(*font, plain.text, box, plain.style(1)), 32, none));
}

}  // namespace
