// Showing, browsing and buying cars in the garage.

#include <algorithm>
#include <array>

#include "garage_scene.h"
#include "profile/KX_API.h"
#include "platform/store/profile_store.h"

namespace garage_test {
namespace {

using game::KX_API;

// With nothing stored the garage opens on index 0, and showing that car is what makes it owned.
// The controls are therefore checked in their owned form: buy and rent hidden, select, drive and
// modify visible.
TEST_F(GarageTest, FreshProfileShowsCarZeroOwnedWithTheOwnedControls) {
  openGarage();
  EXPECT_EQ(garage().carIndex, 0);
  // One slot per catalogue entry exists from the start, though a slot may still be empty. Indexing
  // createdCars by car number relies on this.
  ASSERT_EQ(garage().createdCars.size(), kCars.size());
  EXPECT_EQ(shownIdentity(), "Hatch");
  EXPECT_TRUE(owned(0));  // free by price: owned the moment it is shown
  EXPECT_FALSE(owned(3));  // free by its flag, but not shown yet

  platform::GameObject* shown = shownInstance();
  ASSERT_NE(shown, nullptr);
  // The registry and the garage must point at components of the same instance, so that code going
  // through either one reaches the car on display.
  EXPECT_EQ(registry().activePlayerVehicle, shown->getComponent<platform::VehicleController>());
  EXPECT_EQ(garage().currentCar, shown->getComponent<platform::VehicleController>());
  EXPECT_EQ(garage().currentApplier, shown->getComponent<platform::ModificationApplier>());
  EXPECT_EQ(text("Canvas/CarName"), "Hatchback");

  EXPECT_FALSE(active("Canvas/Buy"));
  // A hidden button keeps its text, so the price is checked separately from the button's
  // visibility.
  EXPECT_EQ(text("Canvas/Buy/Price"), "");
  EXPECT_FALSE(active("Canvas/Rent"));
  EXPECT_TRUE(active("Canvas/Select"));
  EXPECT_TRUE(active("Canvas/Drive"));
  EXPECT_TRUE(active("Canvas/ModCar"));
  EXPECT_TRUE(active("Canvas/CarSelectionPanel"));
  EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(GarageTest, OnlyTheShownCarIsBuiltAndEachOtherWhenFirstShown) {
  openGarage();
  // An unbuilt car still has its slot in the vector, so size() would count it too. Only slots
  // holding a live object are counted here.
  auto built = [&] { return std::count_if(garage().createdCars.begin(), garage().createdCars.end(), [](auto& c) { return c.get() != nullptr; }); };
  EXPECT_EQ(built(), 1);
  // Going from car 0 to 1 and back to 0 must return this same address, which shows that the
  // instance was kept and reused.
  platform::GameObject* first = shownInstance();
  garage().PositiveCarIndex();
  EXPECT_EQ(built(), 2);
  EXPECT_EQ(shownIdentity(), kCars[1].identity);
  garage().NegativeCarIndex();
  EXPECT_EQ(built(), 2);
  EXPECT_EQ(shownInstance(), first);  // shown again, not made again
}

TEST_F(GarageTest, DisplayInstancesArePlacedIdleAndOffTheNetwork) {
  openGarage();
  // displayCar builds a missing instance without showing it, so after this loop every slot is
  // filled while car 0 is still the one on display.
  for (size_t i = 0; i < kCars.size(); ++i) garage().displayCar(i);
  tw.frames(1);  // network components go at the end of the frame
  for (size_t i = 0; i < garage().createdCars.size(); ++i) {
    SCOPED_TRACE(kCars[i].identity);
    platform::GameObject* car = garage().createdCars[i];
    ASSERT_NE(car, nullptr);
    // The instance takes the catalogue identity as its object name. UpdateLevels finds a car's
    // stored levels by that name, so a changed name would lose them.
    EXPECT_EQ(car->name(), kCars[i].identity);
    // Every display car stands on the same spot with the same heading, so the active flag checked
    // below is what keeps them from appearing on top of each other. The height is not compared.
    EXPECT_NEAR(car->transform().position().x, 2, 1e-5);
    EXPECT_NEAR(car->transform().position().z, 5, 1e-5);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90, 1e-3);
    auto* controller = car->getComponent<platform::VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->lowBeamHeadLightsOn);
    EXPECT_FALSE(controller->canControl);
    EXPECT_FALSE(controller->engineRunning);
    std::vector<platform::NetworkView*> views;
    std::vector<platform::VehicleNetworkSync*> syncs;
    // Cars 1 to 3 are inactive at this point, so the search has to reach inactive objects;
    // otherwise an empty result would say nothing about them.
    car->getComponentsInChildren(views, true);
    car->getComponentsInChildren(syncs, true);
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(syncs.empty());
    EXPECT_EQ(car->activeSelf(), i == 0);
  }
}

struct ShowCase {
  int index;
  // Ownership after the car has been shown, not before: showing a free car records it as owned, so
  // this is true for cars that started without an ownership entry.
  bool ownedOnceShown;
  std::string price;  // the buy button's text
};

class ShowCarTest : public GarageTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowCarTest, ShownCarGetsTheControlsOfItsOwnership) {
  const ShowCase& c = GetParam();
  openGarage();
  // The probe keeps a running count and opening the garage may already have raised it, so the test
  // compares the difference.
  const int refreshesBefore = get<RentProbe>("Canvas/RentPanel").refreshed;
  // SpawnCar without an argument shows whatever carIndex names, so the index has to be set first.
  garage().carIndex = c.index;
  garage().SpawnCar();

  EXPECT_EQ(shownIdentity(), kCars[static_cast<size_t>(c.index)].identity);
  EXPECT_EQ(text("Canvas/CarName"), kCars[static_cast<size_t>(c.index)].vehicleName);
  EXPECT_EQ(owned(c.index), c.ownedOnceShown);
  EXPECT_EQ(text("Canvas/Buy/Price"), c.price);
  EXPECT_EQ(active("Canvas/Buy"), !c.ownedOnceShown);
  EXPECT_EQ(active("Canvas/Rent"), !c.ownedOnceShown);
  EXPECT_EQ(active("Canvas/Select"), c.ownedOnceShown);
  EXPECT_EQ(active("Canvas/Drive"), c.ownedOnceShown);
  EXPECT_EQ(active("Canvas/ModCar"), c.ownedOnceShown);
  // Only an unowned car refreshes the rental panel.
  EXPECT_EQ(get<RentProbe>("Canvas/RentPanel").refreshed - refreshesBefore, c.ownedOnceShown ? 0 : 1);
}

// Both ways of being free are covered: car 0 by its price and car 3 by its flag. Cars 1 and 2 have
// a price, stay unowned and show it on the buy button.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShowCarTest,
                         ::testing::Values(ShowCase{0, true, ""}, ShowCase{1, false, "3000"}, ShowCase{2, false, "15000"},
                                           ShowCase{3, true, ""}));

// The rental panel is refreshed too: the car strip shows cars this way, and
// its price must be the shown car's.
TEST_F(GarageTest, IndexedSpawnShowsTheCarWithoutMovingTheIndexAndRefreshesTheRentalPanel) {
  openGarage();
  const int refreshesBefore = get<RentProbe>("Canvas/RentPanel").refreshed;
  // The argument picks the car for display alone. carIndex stays at 0, so browsing and selecting
  // still work from the Hatch.
  garage().SpawnCar(2);
  EXPECT_EQ(shownIdentity(), "Muscle");
  EXPECT_EQ(garage().carIndex, 0);
  EXPECT_EQ(text("Canvas/Buy/Price"), "15000");
  EXPECT_TRUE(active("Canvas/Buy"));
  EXPECT_EQ(get<RentProbe>("Canvas/RentPanel").refreshed, refreshesBefore + 1);

  // Scenes reach both forms by the one name; the argument picks the form.
  EXPECT_TRUE(call(garage(), "SpawnCar", 1));
  EXPECT_EQ(shownIdentity(), "Roadster");
  // carIndex is still 0 after two indexed spawns, so the form without an argument brings the Hatch
  // back.
  EXPECT_TRUE(call(garage(), "SpawnCar"));
  EXPECT_EQ(shownIdentity(), "Hatch");
}

struct BrowseCase {
  int start;
  bool next;
  int expected;
};

class BrowseTest : public GarageTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, ArrowsStepAndWrapWithoutStoringTheChoice) {
  const BrowseCase& c = GetParam();
  // The garage reads the stored choice as it opens, so the value has to be in the store before
  // that.
  store().SetInt(game::kSelectedPlayerCarIndex, c.start);
  openGarage();
  ASSERT_EQ(garage().carIndex, c.start);
  EXPECT_TRUE(call(garage(), c.next ? "PositiveCarIndex" : "NegativeCarIndex"));
  EXPECT_EQ(garage().carIndex, c.expected);
  EXPECT_EQ(shownIdentity(), kCars[static_cast<size_t>(c.expected)].identity);
  // The arrows move carIndex in memory and leave the store alone. The default of -1 tells a
  // missing key from a stored 0, which is one of the starting values.
  EXPECT_EQ(store().GetInt(game::kSelectedPlayerCarIndex, -1), c.start);
}

// With four cars, a step forward from 3 wraps to 0 and a step back from 0 wraps to 3. The other
// two cases are plain steps in the middle.
INSTANTIATE_TEST_SUITE_P(Arrows, BrowseTest,
                         ::testing::Values(BrowseCase{3, true, 0}, BrowseCase{0, false, 3}, BrowseCase{1, true, 2},
                                           BrowseCase{2, false, 1}));

TEST_F(GarageTest, StoredIndexOutsideTheCatalogueFallsBackToCarZero) {
  // The catalogue ends at index 3, so 42 must be rejected before it is used to index the cars. The
  // log has to name the rejected value.
  store().SetInt(game::kSelectedPlayerCarIndex, 42);
  openGarage();
  EXPECT_EQ(garage().carIndex, 0);
  EXPECT_EQ(shownIdentity(), "Hatch");
  EXPECT_TRUE(tw.log().contains("42"));
}

// Buying -------------------------------------------------------------------------

struct BuyCase {
  // Becomes the end of the generated test name, so it may hold only letters, digits and
  // underscores and must be unique in the suite.
  const char* label;
  int coins;
  // Decides whether a player short of coins is offered the gift. It has no effect on the purchase
  // itself.
  bool rewardedReady;
  bool bought;
};

class BuyTest : public GarageTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, BuyingTheRoadsterForThreeThousand) {
  const BuyCase& c = GetParam();
  store().SetInt(game::kCurrency, c.coins);
  openGarage();
  tw.frames(1);  // the strip sets its ticks when it starts
  // The ad answer is settled before the purchase, because the gift offer is decided at the moment
  // the coins fall short.
  ads().rewardedAvailable = c.rewardedReady;
  ads().initialize();
  garage().PositiveCarIndex();  // the Roadster, 3000
  ASSERT_EQ(shownIdentity(), "Roadster");
  // Making sure the tick starts off means that finding it on after the purchase proves BuyCar set
  // it.
  ASSERT_FALSE(get<platform::Image>("Canvas/Strip/Tick1").gameObject().activeSelf());

  EXPECT_TRUE(call(garage(), "BuyCar"));

  if (c.bought) {
    // Both buying cases start with exactly the price, so 3000 - 3000 leaves nothing.
    EXPECT_EQ(KX_API::GetCurrency(), 0);
    EXPECT_TRUE(owned(1));
    EXPECT_FALSE(active("Canvas/Buy"));
    EXPECT_FALSE(active("Canvas/Rent"));
    EXPECT_TRUE(active("Canvas/Select"));
    EXPECT_TRUE(active("Canvas/ModCar"));
    EXPECT_TRUE(active("Canvas/Strip/Tick1"));
    EXPECT_TRUE(active("Showcase"));  // the presentation runs
    EXPECT_EQ(shownIdentity(), "Roadster");
    EXPECT_FALSE(active("Canvas/Alert"));
    EXPECT_FALSE(active("Canvas/Gift"));
  } else {
    // A refused purchase must not take a part payment: the 2999 coins stay as they were.
    EXPECT_EQ(KX_API::GetCurrency(), c.coins);
    EXPECT_FALSE(owned(1));
    EXPECT_TRUE(active("Canvas/Alert"));
    EXPECT_EQ(text("Canvas/Alert/Message"), "НЕДОСТАТОЧНО СРЕДСТВ !");
    // The alert appears on every refusal, but the gift and its companion object depend on a
    // rewarded ad being ready.
    EXPECT_EQ(active("Canvas/Gift"), c.rewardedReady);
    EXPECT_EQ(active("Canvas/KeysNCash"), c.rewardedReady);
    EXPECT_TRUE(active("Canvas/Buy"));
    EXPECT_FALSE(active("Showcase"));
    EXPECT_FALSE(active("Canvas/Strip/Tick1"));
  }
  // A purchase does not select the car.
  EXPECT_FALSE(store().HasKey(game::kSelectedPlayerCarIndex));
}

// 2999 is one coin short and 3000 is the exact price, so the pair fixes the limit: a balance equal
// to the price is enough.
INSTANTIATE_TEST_SUITE_P(Coins, BuyTest,
                         ::testing::Values(BuyCase{"ShortNoAd", 2999, false, false}, BuyCase{"ShortWithAd", 2999, true, false},
                                           BuyCase{"Exact", 3000, true, true}, BuyCase{"ExactNoAd", 3000, false, true}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(GarageTest, BuyingAnOwnedCarLogsAndChangesNothing) {
  openGarage();
  // Messages from opening the garage are dropped, so the one found below comes from BuyCar.
  tw.log().clear();
  garage().BuyCar();
  EXPECT_TRUE(tw.log().contains("Car is already owned!"));
  EXPECT_EQ(KX_API::GetCurrency(), KX_API::kDefaultCurrency);
  EXPECT_FALSE(active("Showcase"));
  EXPECT_FALSE(active("Canvas/Alert"));
}

TEST_F(GarageTest, TestDriveAsksForAnInterstitialAndGrantsNothing) {
  openGarage();
  // Forgets ads requested while the garage opened, so the single entry below belongs to the test
  // drive.
  ads().clearShows();
  EXPECT_TRUE(call(garage(), "TestDriveAd"));
  ASSERT_EQ(ads().shows().size(), 1u);
  EXPECT_EQ(ads().shows()[0].kind, platform::AdKind::Interstitial);
  EXPECT_EQ(KX_API::GetCurrency(), KX_API::kDefaultCurrency);
}

TEST_F(GarageTest, CoinsTextFollowsTheBalanceEveryFrame) {
  openGarage();
  tw.frames(1);
  EXPECT_EQ(text("Canvas/Coins"), "3000");
  KX_API::AddCurrency(1234567);
  // The text is written by the garage's frame update, so the new balance appears after a frame has
  // run: 3000 + 1234567 = 1237567, without separators.
  tw.frames(1);
  EXPECT_EQ(text("Canvas/Coins"), "1237567");
}

// Panels and choices --------------------------------------------------------------

TEST_F(GarageTest, PanelsAreExclusiveAndOnlyTheModsPanelRefreshesScores) {
  openGarage();
  // Four different values, so a score written to the wrong text would be noticed.
  KX_API::SaveHighScores({10, 2000, 30, 4});
  const std::array<const char*, 6> panels = {"Canvas/Options", "Canvas/CarSelectionPanel", "Canvas/Mods",
                                             "Canvas/Scenes",  "Canvas/Credits",           "Canvas/Loading"};
  for (const char* panel : panels) {
    // The mods panel fills the score texts, so it is left for the end. Opened earlier, it would
    // spoil the check that the other panels leave them empty.
    if (std::string(panel) == "Canvas/Mods") continue;
    SCOPED_TRACE(panel);
    EXPECT_TRUE(call(garage(), "EnableMenu", &object(panel)));
    // Comparing the pointers is enough, as both come from the same array.
    for (const char* other : panels) EXPECT_EQ(active(other), other == panel) << other;
    EXPECT_EQ(text("Canvas/OneWay"), "");
  }
  garage().EnableMenu(&object("Canvas/Mods"));
  EXPECT_EQ(text("Canvas/OneWay"), "10");
  EXPECT_EQ(text("Canvas/TwoWay"), "2000");
  EXPECT_EQ(text("Canvas/TimeLeft"), "30");
  EXPECT_EQ(text("Canvas/Bomb"), "4");
}

struct ChoiceCase {
  const char* op;
  // Left empty for an operation that takes no argument, such as SelectCar, which stores the
  // current carIndex.
  platform::Arg arg;
  std::string_view key;
  platform::StoredValue expected;
};

TEST_F(GarageTest, ChoicesAreStoredUnderTheirKeys) {
  openGarage();
  garage().carIndex = 2;
  // SetMultiplayer runs twice because a bool is stored as the integer 1 or 0, and switching off
  // has to overwrite the earlier 1.
  const ChoiceCase cases[] = {
      {"SelectCar", {}, game::kSelectedPlayerCarIndex, 2},
      {"SelectScene", std::string("Desert"), game::kSelectedScene, std::string("Desert")},
      {"SelectMode", 3, game::kSelectedModeIndex, 3},
      {"SetMultiplayer", true, game::kMultiplayer, 1},
      {"SetMultiplayer", false, game::kMultiplayer, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_TRUE(call(garage(), c.op, c.arg));
    // The raw entry is read so that the stored type is compared along with the value.
    auto it = store().values().find(c.key);
    ASSERT_NE(it, store().values().end());
    EXPECT_EQ(it->second, c.expected);
  }
  // Without a lobby the online switch only stores.
  EXPECT_TRUE(active("Canvas/CarSelectionPanel"));
}

TEST_F(GarageTest, RestartReturnsToTheSelectedCarNotTheLastShown) {
  openGarage();
  garage().PositiveCarIndex();
  garage().PositiveCarIndex();
  garage().SelectCar();
  // Car 2 was selected, and this step moves the display on to car 3 without selecting it. After
  // the restart the garage must be back on 2.
  garage().PositiveCarIndex();
  ASSERT_EQ(shownIdentity(), "Van");
  restartGarage();
  EXPECT_EQ(garage().carIndex, 2);
  EXPECT_EQ(shownIdentity(), "Muscle");
}

TEST_F(GarageTest, QuitEndsTheApplication) {
  openGarage();
  EXPECT_TRUE(call(garage(), "QuitGame"));
  // Quitting is a request recorded by the application service, so the test process itself carries
  // on.
  EXPECT_TRUE(tw.world.service<platform::Application>().quitRequested());
}

}  // namespace
}  // namespace garage_test
