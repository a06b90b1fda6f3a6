// The racing framework's customisation pieces: the wheel catalogue file,
// the wheel models' radius, the siren slot and the info displayer's timer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/racing/info_displayer.h"
#include "platform/racing/siren_manager.h"
#include "platform/racing/wheel_catalogue.h"
#include "platform/racing/wheel_change.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

using namespace platform;

// Calling install with no path loads the shipped file. The test sets floors, not exact values, so
// wheels can be added or repriced freely: at least three entries, each with a model over 0.25 in
// radius and a price above zero.
TEST(WheelCatalogue, TheShippedOneHasModelsAndPrices) {
  testing_support::TestWorld t;
  ASSERT_TRUE(installWheelCatalogue(t.world));
  const auto& wheels = t.world.service<WheelCatalogue>().wheels;
  ASSERT_GE(wheels.size(), 3u);
  for (const WheelEntry& w : wheels) {
    ASSERT_TRUE(w.wheel);
    EXPECT_GT(wheelModelRadius(*w.wheel), 0.25f) << w.wheel->name();
    EXPECT_GT(w.price, 0);
  }
  // Valid indices run from 0 to size - 1. Just outside either end, at() gives null, so with three
  // wheels both -1 and 3 find nothing.
  EXPECT_EQ(t.world.service<WheelCatalogue>().at(-1), nullptr);
  EXPECT_EQ(t.world.service<WheelCatalogue>().at(static_cast<int>(wheels.size())), nullptr);
}

// A refused file throws ContentError, and the message must hold both the faulty part and the file
// label passed as the third argument. Entries count from zero: in the first case the good wheel is
// wheels[0], and the one with a price but no model is wheels[1].
TEST(WheelCatalogue, ABrokenFileIsRefusedNamingTheEntryAndField) {
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"wheels": [{"wheel": "@wheels/sport"}, {"price": 5}]})", "wheels[1]"},
      {R"({"wheels": [{"wheel": "@wheels/sport", "colour": 1}]})", "colour"},
      {R"({"wheels": [{"wheel": "@wheels/nowhere"}]})", "nowhere"},
      {R"({"wheels": [{"wheel": "@wheels/sport", "price": 1.5}]})", "price"},
      {R"({"tyres": []})", "wheels"},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so nothing left by one parse can affect the next.
    testing_support::TestWorld t;
    try {
      parseWheelCatalogue(Json::parse(c.json), t.world, "wheels.json");
      // Reached only if the parse did not throw. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << c.json << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("wheels.json"), std::string::npos) << e.what();
    }
  }
}

// The count is copied before the second install, so it still holds the old figure whatever that
// call does to the service. Failure shows as a false return and a log line, not an exception.
TEST(WheelCatalogue, AFailedInstallKeepsTheCatalogueItHad) {
  testing_support::TestWorld t;
  ASSERT_TRUE(installWheelCatalogue(t.world));
  const size_t had = t.world.service<WheelCatalogue>().wheels.size();
  EXPECT_FALSE(installWheelCatalogue(t.world, "racing/no_such_file"));
  EXPECT_EQ(t.world.service<WheelCatalogue>().wheels.size(), had);
  EXPECT_TRUE(t.log().contains("Wheel catalogue not loaded"));
}

// The wider part decides: the tyre gives 0.7 / 2 = 0.35 and the rim only 0.4 / 2 = 0.2. Scaling
// the root by 1.2 carries through to the tyre, 0.35 * 1.2 = 0.42. A model with no mesh gives 0.
TEST(WheelModel, ItsRadiusIsHalfItsWidestRoundPartScaleIncluded) {
  GameObject model("M");
  auto& tyre = model.addComponent<MeshRenderer>();
  tyre.size = {0.7f, 0.3f, 0.7f};
  GameObject& rim = model.createChild("Rim");
  rim.addComponent<MeshRenderer>().size = {0.4f, 0.32f, 0.4f};
  EXPECT_FLOAT_EQ(wheelModelRadius(model), 0.35f);
  model.transform().setLocalScale({1.2f, 1, 1.2f});
  EXPECT_FLOAT_EQ(wheelModelRadius(model), 0.42f);
  GameObject empty("E");
  EXPECT_FLOAT_EQ(wheelModelRadius(empty), 0);
}

// The store is filled before the load because the choice is applied by the time the load returns;
// no frame is run in between. The scene starts with A on and B off, the reverse of stored index 1,
// so both must be switched.
TEST(SirenManager, ShowsOnlyTheStoredSirenAndStoresANewChoice) {
  testing_support::TestWorld t;
  // The scene text names this type, so it has to be registered before the load.
  t.world.registry().add<SirenModel>("TestSirenModel");
  t.store().SetInt("CopSelectedSiren", 1);
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Cop", "components": [{"type": "ModificationApplier"}], "children": [
      {"name": "Sirens", "components": [{"type": "SirenManager"}], "children": [
        {"name": "A", "components": [{"type": "TestSirenModel"}]},
        {"name": "B", "active": false, "components": [{"type": "TestSirenModel"}]}]}]}]})"));
  EXPECT_FALSE(t.world.find("Cop/Sirens/A", true)->activeSelf());
  EXPECT_TRUE(t.world.find("Cop/Sirens/B", true)->activeSelf());
  // -1 means no siren: the one showing is hidden, and -1 itself is stored as the choice.
  t.world.find("Cop/Sirens")->getComponent<SirenManager>()->SelectSiren(-1);
  EXPECT_FALSE(t.world.find("Cop/Sirens/B", true)->activeSelf());
  EXPECT_EQ(t.store().GetInt("CopSelectedSiren"), -1);
}

// Each message starts its own 3 s timer, and a later message does not cancel an earlier one.
// Messages come at 0, 2 and 3.1 s, so the panel goes off at 3 s, comes back at 3.1 s and goes off
// again at 5 s.
TEST(InfoDisplayer, ShowsTheDescriptionOnItsKindsPanelAndHidesThreeSecondsAfterEachMessage) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Info", "components": [{"type": "InfoDisplayer",
      "notEnoughMoneyPanel": "Info/Money", "notEnoughMoneyText": "Info/Money/Text", "rewardPanel": "Info/Reward"}],
      "children": [{"name": "Money", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
                   {"name": "Reward", "active": false}]}]})"));
  auto* info = InfoDisplayer::find(t.world);
  ASSERT_NE(info, nullptr);
  // The panel starts inactive, so the lookup needs the true argument to find it.
  GameObject* money = t.world.find("Info/Money", true);
  info->ShowInfo("Not Enough Coins", "first", InfoKind::NotEnoughMoney);
  EXPECT_TRUE(money->activeSelf());
  t.seconds(2);
  info->ShowInfo("Not Enough Coins", "second", InfoKind::NotEnoughMoney);
  EXPECT_EQ(t.world.find("Info/Money/Text", true)->getComponent<Text>()->text, "second");  // no title
  t.seconds(0.9);
  EXPECT_TRUE(money->activeSelf());
  t.seconds(0.2);
  EXPECT_FALSE(money->activeSelf());  // 3 s after the first message, the second goes with it
  info->ShowInfo("Not Enough Coins", "third", InfoKind::NotEnoughMoney);
  EXPECT_TRUE(money->activeSelf());
  // 3.1 + 1.8 = 4.9 s, just before the second message's timer ends; the next 0.2 s step passes it.
  t.seconds(1.8);
  EXPECT_TRUE(money->activeSelf());
  t.seconds(0.2);
  EXPECT_FALSE(money->activeSelf());  // the second message's own 3 s are up and take the third with them
  // The scene sets a reward panel but no reward text, and nothing at all for Information. Both
  // calls must get by with what is there, and the reward panel still shows and hides on time.
  info->ShowInfo("", "no text object on this one", InfoKind::Reward);
  info->ShowInfo("", "nor a panel", InfoKind::Information);
  EXPECT_TRUE(t.world.find("Info/Reward", true)->activeSelf());
  t.seconds(3.1);
  EXPECT_FALSE(t.world.find("Info/Reward", true)->activeSelf());
}

}  // namespace
