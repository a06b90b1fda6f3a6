// The developer code: the exact code sets both currencies outright and
// empties the field; anything else changes nothing.

#include "profile/CheatCodeSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"
#include "profile_test_world.h"
#include "platform/store/profile_store.h"

namespace {

using profile_test::CoinsListener;

// Types codes into a scene's input field, runs the panel's Check through the type registry, and
// compares the store, the field and the change notifications afterwards. A table covers accepted
// and rejected texts over seeded and empty profiles; separate tests pass an object instead of the
// field component, pass null, and use a scene that sets no code. Each test builds its own world
// from scene text, so the field can be looked up and filled only after the scene has loaded.
constexpr const char* kPanelScene = R"({ "objects": [
  { "name": "CheatPanel", "components": [ { "type": "CheatCodeSystem", "CheatCode": "Nitro-42" } ],
    "children": [ { "name": "Field", "components": [ { "type": "InputField", "text": "" } ] } ] }
] })";

// coins and keys are seeded only when set, so a row can tell a missing key from a stored 0.
struct CheatCase {
  const char* name;
  std::string typed;
  std::optional<int> coins, keys;  // unset: fresh profile
  bool accepted;
};
void PrintTo(const CheatCase& c, std::ostream* os) { *os << c.name; }

class CheatCodeTest : public ::testing::TestWithParam<CheatCase> {
 protected:
  profile_test::ProfileWorld w;
};

// The registry call returns true for accepted and rejected codes alike, so it tells only that
// Check ran; the outcome is read from the store and the field.
TEST_P(CheatCodeTest, OnlyTheExactCodeFillsBothCurrencies) {
  const CheatCase& c = GetParam();
  ASSERT_TRUE(w.loadSceneText("Garage", kPanelScene));
  auto* cheat = w.world.findObjectOfType<game::CheatCodeSystem>();
  auto* field = w.world.find("CheatPanel/Field")->getComponent<platform::InputField>();
  ASSERT_TRUE(cheat && field);
  if (c.coins) w.store().SetInt("Currency", *c.coins);
  if (c.keys) w.store().SetInt("Keys", *c.keys);
  field->text = c.typed;
  int notifications = 0;
  // Both listeners feed one counter, so acceptance must bring it to 2, while a rejected code must
  // leave it at 0.
  CoinsListener coins([&] { ++notifications; });
  CoinsListener keys([&] { ++notifications; }, game::KX_API::OnPlayerKeysChanged);

  // The confirm button passes the field.
  EXPECT_TRUE(w.world.registry().call(*cheat, "Check", platform::Arg(static_cast<platform::Component*>(field))));

  if (c.accepted) {
    // The balances are set, not added to: 250 coins become 1000000, and so do 5000000.
    EXPECT_EQ(w.store().GetInt("Currency"), 1000000);
    EXPECT_EQ(w.store().GetInt("Keys"), 10000);
    EXPECT_EQ(field->text, "");
  } else {
    EXPECT_EQ(w.store().HasKey("Currency"), c.coins.has_value());
    EXPECT_EQ(w.store().HasKey("Keys"), c.keys.has_value());
    if (c.coins) {
      EXPECT_EQ(w.store().GetInt("Currency"), *c.coins);
    }
    if (c.keys) {
      EXPECT_EQ(w.store().GetInt("Keys"), *c.keys);
    }
    EXPECT_EQ(field->text, c.typed);
  }
  // What shows coins and keys hears of the new figures.
  EXPECT_EQ(notifications, c.accepted ? 2 : 0);
}

// The near misses differ from the code by case, by a dropped last character or by one trailing
// space, so the comparison has to cover the whole text without trimming or folding case.
INSTANTIATE_TEST_SUITE_P(Cases, CheatCodeTest,
                         ::testing::Values(CheatCase{"right_code", "Nitro-42", 250, 3, true},
                                           CheatCase{"right_code_on_fresh_profile", "Nitro-42", {}, {}, true},
                                           CheatCase{"right_code_lowers_a_bigger_balance", "Nitro-42", 5000000, 99999, true},
                                           CheatCase{"other_case", "nitro-42", 250, 3, false},
                                           CheatCase{"prefix", "Nitro-4", 250, 3, false},
                                           CheatCase{"trailing_space", "Nitro-42 ", 250, 3, false},
                                           CheatCase{"empty", "", {}, {}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CheatCode, TheObjectOfTheFieldWorksAndNoFieldChangesNothing) {
  profile_test::ProfileWorld w;
  ASSERT_TRUE(w.loadSceneText("Garage", kPanelScene));
  auto* cheat = w.world.findObjectOfType<game::CheatCodeSystem>();
  platform::GameObject* fieldObject = w.world.find("CheatPanel/Field");
  ASSERT_TRUE(cheat && fieldObject);

  // A null object is tolerated: the call still succeeds and nothing is stored.
  EXPECT_TRUE(w.world.registry().call(*cheat, "Check", platform::Arg(static_cast<platform::GameObject*>(nullptr))));
  EXPECT_TRUE(w.store().values().empty());

  fieldObject->getComponent<platform::InputField>()->text = "Nitro-42";
  EXPECT_TRUE(w.world.registry().call(*cheat, "Check", platform::Arg(fieldObject)));
  EXPECT_EQ(w.store().GetInt("Keys"), 10000);
}

}  // namespace

namespace {

// A scene that sets no code leaves the check switched off: an empty field
// must not match the missing code.
TEST(CheatCode, NoCodeInTheSceneGrantsNothingForAnEmptyField) {
  profile_test::ProfileWorld w;
  ASSERT_TRUE(w.loadSceneText("Garage", R"({ "objects": [
    { "name": "CheatPanel", "components": [ { "type": "CheatCodeSystem" } ],
      "children": [ { "name": "Field", "components": [ { "type": "InputField", "text": "" } ] } ] } ] })"));
  auto* cheat = w.world.findObjectOfType<game::CheatCodeSystem>();
  platform::GameObject* fieldObject = w.world.find("CheatPanel/Field");
  ASSERT_TRUE(cheat && fieldObject);
  // Check runs and returns as usual; the switched-off state shows only in the two keys staying
  // absent.
  EXPECT_TRUE(w.world.registry().call(*cheat, "Check", platform::Arg(fieldObject)));
  EXPECT_FALSE(w.store().HasKey("Currency"));
  EXPECT_FALSE(w.store().HasKey("Keys"));
}

}  // namespace
