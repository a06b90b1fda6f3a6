// The cases, the ladder and the rental panel as they ship in the garage:
// a drawn car reaches the purchase presentation 17 seconds later, rental
// prices and limits by catalogue position, and content that holds together
// (every case car is a catalogue car, the ladder mixes its kinds).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "garage/UIInfos.h"
#include "garage/shipped_garage.h"
#include "platform/audio/audio.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"
#include "rewards/FreeRewards.h"
#include "rewards/GiftSystem.h"
#include "rewards/RentCarSystem.h"
#include "rewards/Rewarder.h"

namespace shipped_garage {
namespace {

class ShippedRewards : public ShippedGarage {
 protected:
  game::GiftSystem& gifts() { return get<game::GiftSystem>("Canvas/CasePanel"); }
  game::RentCarSystem& rental() { return get<game::RentCarSystem>("Canvas/RentPanel"); }
  std::string text(const std::string& path) { return get<platform::Text>(path).text; }
  // -12345 stands for a key that is not stored, which a plain 0 could not show.
  int key(const std::string& name) { return world.store().GetInt(name, -12345); }
  const std::vector<platform::VehicleEntry>& cars() { return world.service<platform::VehicleCatalogue>().cars; }
  // Matches the name of the playerCar object, which ownership keys are built from, not the
  // displayed vehicleName. Gives -1 when no car has it.
  int indexOf(const std::string& identity) {
    for (size_t i = 0; i < cars().size(); ++i)
      if (cars()[i].playerCar->name() == identity) return static_cast<int>(i);
    return -1;
  }
  // The catalogue index of the one car owned now that was not before.
  int newlyOwned(const std::set<int>& before) {
    // Stays -1 when no new car is owned. A second new car records a failure, and the later index
    // is returned.
    int found = -1;
    for (size_t i = 0; i < cars().size(); ++i)
      if (world.store().GetInt(game::ownedKey(cars()[i].playerCar->name()), 0) == 1 && !before.count(static_cast<int>(i))) {
        EXPECT_EQ(found, -1) << "more than one car given";
        found = static_cast<int>(i);
      }
    return found;
  }
  // Take this snapshot right before a draw, since newlyOwned reports whatever was gained after it.
  std::set<int> ownedNow() {
    std::set<int> out;
    for (size_t i = 0; i < cars().size(); ++i)
      if (world.store().GetInt(game::ownedKey(cars()[i].playerCar->name()), 0) == 1) out.insert(static_cast<int>(i));
    return out;
  }
  // What the showcase shows: the garage's car and the caption.
  void expectPresented(int index) {
    EXPECT_TRUE(object("Showcase").activeSelf());
    EXPECT_EQ(garage().carIndex, index);
    // The caption is checked against the UIInfos of the car the garage displays, so a right index
    // with a stale name still fails.
    const auto* infos = garage().displayCar(static_cast<size_t>(index))->getComponent<game::UIInfos>();
    EXPECT_EQ(text("Showcase/Canvas/CarName"), infos->Name);
  }
};

TEST_F(ShippedRewards, ADrawnCarIsPresentedSeventeenSecondsLater) {
  openGarage();
  world.store().SetInt(game::kKeys, 10);
  play("tap Canvas/TopBar/Cases\n");
  const auto before = ownedNow();
  play("tap Canvas/CasePanel/RU/Open\n");
  // The car is owned as soon as the case opens; only its presentation waits.
  const int drawn = newlyOwned(before);
  ASSERT_GE(drawn, 0);
  EXPECT_TRUE(object("Canvas/CasePanel/Screens/RU").activeSelf());
  // 16.8 and then 0.3 more seconds bracket the 17-second mark, so a call that is early or late
  // fails.
  world.runSeconds(16.8, kFrame);
  EXPECT_FALSE(object("Showcase").activeSelf());
  world.runSeconds(0.3, kFrame);
  expectPresented(drawn);
}

// The showcase's stars sit under its title and the car's name on every screen
// shape, tell the car's rating, and the garage's floating caption is away
// until the showcase closes.
TEST_F(ShippedRewards, TheShowcaseLaysItsStarsUnderTheName) {
  openGarage();
  world.store().SetInt(game::kKeys, 10);
  play("tap Canvas/TopBar/Cases\ntap Canvas/CasePanel/RU/Open\n");
  world.runSeconds(17.5, kFrame);
  ASSERT_TRUE(object("Showcase").activeSelf());
  const auto* infos = garage().displayCar(static_cast<size_t>(garage().carIndex))->getComponent<game::UIInfos>();
  // Each star has two shapes and shows exactly one. With a rating of 3, stars 0 to 2 are filled
  // and 3 and 4 outlined.
  for (int k = 0; k < 5; ++k) {
    const std::string star = "Showcase/Canvas/Stars/Star" + std::to_string(k);
    EXPECT_EQ(object(star + "/Filled").activeSelf(), k < infos->Stars) << star;
    EXPECT_EQ(object(star + "/Outlined").activeSelf(), k >= infos->Stars) << star;
  }
  // Wide 16:9, squarer 4:3 and long 20:9, as the layout must hold when the canvas is scaled to
  // each.
  for (platform::Vec2 screen : {platform::Vec2{1280, 720}, platform::Vec2{800, 600}, platform::Vec2{2400, 1080}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    std::map<std::string, platform::Rect> at;
    for (const platform::LaidOutElement& e : platform::layoutWorld(world, screen)) {
      EXPECT_FALSE(e.object->path().starts_with("CaptionCanvas/")) << e.object->path() << " is shown over the showcase";
      at[e.object->path()] = e.rect;
    }
    // Checked first because operator[] on the map would quietly add an empty rectangle for a
    // missing path, and the comparisons below would then mean nothing.
    ASSERT_TRUE(at.count("Showcase/Canvas/Stars") && at.count("Showcase/Canvas/CarName"));
    const platform::Rect title = at["Showcase/Canvas/Title"], name = at["Showcase/Canvas/CarName"], stars = at["Showcase/Canvas/Stars"];
    // Screen y grows upwards, so the name's top edge has to be no higher than the title's bottom
    // edge. Half a pixel is allowed for rounding.
    EXPECT_LE(name.yMax(), title.y + 0.5f);
    EXPECT_LE(stars.yMax(), name.y + 0.5f);
    // The stars are the lowest of the three, so they are the ones that could slip off the bottom
    // of the screen.
    EXPECT_GE(stars.y, 0.f);
  }
  play("tap Showcase/Canvas/Close\n");
  EXPECT_TRUE(get<platform::Canvas>("CaptionCanvas").enabled());
}

// Each car case's reveal names the drawn car and shows its country's flag
// and its maker's badge in colour, not the plain white shapes.
TEST_F(ShippedRewards, TheRevealNamesTheDrawnCarAndColoursItsBadges) {
  struct Case {
    const char* screen;
    void (game::GiftSystem::*open)(int);
  };
  const Case cases[] = {{"RU", &game::GiftSystem::onCaseRU},
                        {"Random", &game::GiftSystem::onRandomCase},
                        {"GER", &game::GiftSystem::onCaseGER},
                        {"Premium", &game::GiftSystem::onCasePremium}};
  openGarage();
  world.store().SetInt(game::kKeys, 100);
  // Opened once for all four cases; the frame after it lets the panel start before a case is
  // opened by direct call.
  object("Canvas/CasePanel").SetActive(true);
  world.runFrames(1, kFrame);
  const platform::Vec4 white{1, 1, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // Taken anew for each case, so cars won in earlier ones do not count as this draw's.
    const auto before = ownedNow();
    (gifts().*c.open)(1);
    world.runFrames(1, kFrame);
    const int drawn = newlyOwned(before);
    // Also fails if the draw gave a car that was already owned, as that adds nothing new to the
    // store.
    ASSERT_GE(drawn, 0);
    const std::string screen = std::string("Canvas/CasePanel/Screens/") + c.screen;
    // The reveal shows the catalogue's vehicleName, not the object name that ownership uses.
    EXPECT_EQ(text(screen + "/Name"), cars()[static_cast<size_t>(drawn)].vehicleName);
    const platform::Vec4 top = get<platform::Image>(screen + "/Flag/Top").color;
    const platform::Vec4 middle = get<platform::Image>(screen + "/Flag/Middle").color;
    EXPECT_NE(top, middle) << "the flag has stripes";
    EXPECT_NE(get<platform::Image>(screen + "/Logo/Disc").color, white);
    EXPECT_EQ(text(screen + "/Logo/Disc/Letter").size(), 1u) << "the maker's initial";
  }
}

// Whichever case opens, with the keys-and-coins hint up as the short-of-coins
// garage shows it, nothing of the garage is drawn over the reveal.
TEST_F(ShippedRewards, TheRevealIsDrawnOverEverythingElse) {
  struct Case {
    const char* name;
    void (game::GiftSystem::*open)(int);
  };
  const Case cases[] = {{"cash", &game::GiftSystem::onCashCase}, {"RU", &game::GiftSystem::onCaseRU}, {"all", &game::GiftSystem::onCaseAll}};
  openGarage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.store().SetInt(game::kKeys, 100);
    // Hides the previous case's reveal, so the check that it is shown proves that this case opened
    // it.
    object("Canvas/CasePanel/Screens").SetActive(false);
    object("Canvas/CasePanel").SetActive(true);
    object("Canvas/KeysNCash").SetActive(true);
    world.runFrames(1, kFrame);
    (gifts().*c.open)(1);
    world.runFrames(1, kFrame);
    ASSERT_TRUE(object("Canvas/CasePanel/Screens").activeInHierarchy());
    const std::string reveal = "Canvas/CasePanel/Screens";
    bool inReveal = false;
    // The elements are taken in drawing order, later ones on top. Once the reveal's first element
    // has come up, any element from outside it would cover it.
    for (const platform::LaidOutElement& e : platform::layoutWorld(world, {1280, 720})) {
      const std::string path = e.object->path();
      // The added slash keeps a sibling whose name merely begins with Screens from passing as part
      // of the reveal.
      const bool under = path == reveal || path.starts_with(reveal + "/");
      if (under) inReveal = true;
      else if (inReveal) ADD_FAILURE() << path << " is drawn over the reveal";
    }
    // Without this the loop would pass when the reveal was not laid out at all.
    EXPECT_TRUE(inReveal);
  }
}

TEST_F(ShippedRewards, TwoCarCasesWithinSeventeenSecondsBothPresentTheSecondCar) {
  openGarage();
  world.store().SetInt(game::kKeys, 20);
  object("Canvas/CasePanel").SetActive(true);
  world.runFrames(1, kFrame);
  auto before = ownedNow();
  gifts().onCaseRU(3);
  const int first = newlyOwned(before);
  world.runSeconds(5, kFrame);
  before = ownedNow();
  gifts().onCaseGER(4);
  const int second = newlyOwned(before);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // If both draws gave the same car, the test could not tell which one is presented.
  ASSERT_NE(first, second);
  // 5 + 12.2 = 17.2 seconds after the first draw but only 12.2 after the second. The first call is
  // due, and it shows the car drawn last, not the one it was scheduled for.
  world.runSeconds(12.2, kFrame);  // the first draw's call
  expectPresented(second);
  // Closed so that the next check proves the second call opens the showcase again, rather than
  // finding it still up.
  play("tap Showcase/Canvas/Close\n");
  world.runSeconds(5, kFrame);  // the second draw's call
  expectPresented(second);
}

// Rental ------------------------------------------------------------------------------------

TEST_F(ShippedRewards, TheRentalPriceGrowsByOneKeyEveryFifteenCars) {
  openGarage();
  ASSERT_GE(cars().size(), 20u);
  struct Case {
    int index;
    const char* price;
  };
  // The price is the index divided by 15, rounded up: 0 gives 0, 1 and 15 give 1, 16 and 20 give
  // 2. The cases sit on both sides of each step.
  for (const Case& c : std::vector<Case>{{0, "0"}, {1, "1"}, {15, "1"}, {16, "2"}, {20, "2"}}) {
    SCOPED_TRACE(c.index);
    // Set directly, without spawning the car, since the price follows the garage's index.
    garage().carIndex = c.index;
    rental().ChangeRentACarPrice();
    EXPECT_EQ(text("Canvas/RentPanel/Price/Value"), c.price);
    // With no limit stored, a car has its full three rentals.
    EXPECT_EQ(text("Canvas/RentPanel/Left/Value"), "3 / 3");
  }
}

TEST_F(ShippedRewards, EachCarRentsThreeTimesThenSendsThePlayerToTheCases) {
  struct Case {
    int index;
    int price;
  };
  // One free car and one costing 2 keys, so the limit is seen to hold even when renting costs
  // nothing.
  for (const Case& c : std::vector<Case>{{0, 0}, {16, 2}}) {
    SCOPED_TRACE(c.index);
    // Wiped before the garage opens, so that the last case's keys and rentals do not carry over.
    world.store().DeleteAll();
    world.store().SetInt(game::kKeys, 10);
    openGarage();
    garage().carIndex = c.index;
    garage().SpawnCar();
    const std::string owned = game::ownedKey(cars()[static_cast<size_t>(c.index)].playerCar->name());
    // Compared before and after instead of expecting no key, because the car may be owned from the
    // start.
    const bool ownedBefore = world.store().HasKey(owned);
    for (int i = 1; i <= 3; ++i) {
      rental().RentACar();
      // For car 16 the keys go 8, 6, 4; for car 0 they stay at 10.
      EXPECT_EQ(key("Keys"), 10 - i * c.price);
      EXPECT_EQ(text("Canvas/RentPanel/Left/Value"), std::to_string(3 - i) + " / 3");
      EXPECT_EQ(text("Canvas/TopBar/Keys"), std::to_string(10 - i * c.price));
    }
    // Rentals left are stored per car under its catalogue index, as in 16RentLimit, so the order
    // of the catalogue matters to saved profiles.
    EXPECT_EQ(key(std::to_string(c.index) + "RentLimit"), 0);
    EXPECT_EQ(key("SelectedPlayerCarIndex"), c.index);
    EXPECT_TRUE(object("Canvas/Maps").activeSelf());
    EXPECT_FALSE(object("Canvas/CarSelection").activeSelf());
    EXPECT_EQ(world.store().HasKey(owned), ownedBefore);  // renting never gives the car
    EXPECT_FALSE(object("Canvas/CasePanel").activeSelf());

    rental().RentACar();  // a fourth time: no
    // A refused rental costs nothing: car 16 still leaves 10 - 3 * 2 = 4 keys.
    EXPECT_EQ(key("Keys"), 10 - 3 * c.price);
    EXPECT_TRUE(object("Canvas/CasePanel").activeSelf());
    EXPECT_TRUE(object("Canvas/KeysNCash").activeSelf());
    rental().ChangeRentACarPrice();
    EXPECT_EQ(text("Canvas/RentPanel/Left/Value"), "0 / 3");
    // The button is switched off at zero; the fourth rental above was refused by RentACar itself,
    // which the test calls directly.
    EXPECT_FALSE(get<platform::Button>("Canvas/RentPanel/Rent").interactable);
  }
}

TEST_F(ShippedRewards, RentingWithNoKeysStoredAssumesTwo) {
  openGarage();
  garage().carIndex = 16;
  garage().SpawnCar();
  rental().RentACar();
  // The assumed 2 keys pay the price of 2 exactly, and the result is then stored as 0.
  EXPECT_EQ(key("Keys"), 0);
  EXPECT_EQ(text("Canvas/TopBar/Keys"), "0");
  EXPECT_EQ(key("16RentLimit"), 2);
  EXPECT_EQ(key("SelectedPlayerCarIndex"), 16);
}

TEST_F(ShippedRewards, ShortOfKeysOrWithACorruptLimitNothingIsSpent) {
  struct Case {
    const char* name;
    int keys;
    int storedLimit;  // -1: none
    int limitAfter;
  };
  // Car 15 costs 1 key. With 0 keys the rental is refused before any limit is written; with 50
  // keys the stored -6 is corrected to 0 and refuses it, leaving the keys alone.
  const std::vector<Case> cases = {{"no keys for a 1-key car", 0, -1, -12345}, {"negative rentals left", 50, -6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.store().DeleteAll();
    world.store().SetInt(game::kKeys, c.keys);
    if (c.storedLimit != -1) world.store().SetInt("15RentLimit", c.storedLimit);
    openGarage();
    garage().carIndex = 15;
    garage().SpawnCar();
    rental().RentACar();
    EXPECT_EQ(key("Keys"), c.keys);
    EXPECT_EQ(key("15RentLimit"), c.limitAfter);
    EXPECT_TRUE(object("Canvas/CasePanel").activeSelf());
    EXPECT_TRUE(object("Canvas/KeysNCash").activeSelf());
    EXPECT_EQ(get<platform::AudioSource>("Canvas/RentPanel/Sounds").clip().name, "countdown_beep");
    // Only says that car 15 was not selected, whatever the garage had chosen before.
    EXPECT_NE(key("SelectedPlayerCarIndex"), 15);
  }
}

TEST_F(ShippedRewards, AnAbsurdRentalCountIsCappedAtThree) {
  world.store().SetInt("16RentLimit", 500);
  world.store().SetInt(game::kKeys, 100);
  openGarage();
  garage().carIndex = 16;
  garage().SpawnCar();
  // Checked before any rental: the stored 500 is already cut to 3 once the car is shown, and the
  // corrected value is written back.
  EXPECT_EQ(text("Canvas/RentPanel/Left/Value"), "3 / 3");
  EXPECT_EQ(key("16RentLimit"), 3);
  // Five attempts but three rentals at 2 keys each, so 100 - 6 = 94.
  for (int i = 0; i < 5; ++i) rental().RentACar();
  EXPECT_EQ(key("Keys"), 94);
  EXPECT_EQ(key("16RentLimit"), 0);
}

// Shipped content -----------------------------------------------------------------------------

TEST_F(ShippedRewards, EveryCaseCarIsACatalogueCarAndTheLadderMixesItsRewards) {
  openGarage();
  // The panel is started before its lists are read, one frame after it is made active.
  object("Canvas/CasePanel").SetActive(true);
  world.runFrames(1, kFrame);
  auto& g = gifts();
  ASSERT_EQ(g.AllCars.size(), cars().size());
  // A name missing from the catalogue could be drawn and then have no car to present, so each list
  // is checked name by name and must not be empty.
  for (const auto* list : {&g.RUCars, &g.RandomCars, &g.GECars, &g.PRECars, &g.AllCaseCars}) {
    EXPECT_FALSE(list->empty());
    for (const auto& car : *list) EXPECT_GE(indexOf(car), 0) << car;
  }
  EXPECT_FALSE(g.GoldAmountRandom.empty());

  object("Canvas/FreeLadder/Panel").SetActive(true);
  world.runFrames(1, kFrame);
  auto& ladder = get<game::FreeRewards>("Canvas/FreeLadder/Panel");
  ASSERT_GE(ladder.steps(), 10);
  std::set<std::string> kinds;
  for (const auto& step : ladder.AllRewards) {
    const auto* r = step->getComponent<game::Rewarder>();
    ASSERT_NE(r, nullptr) << step->name();
    // Coins are tested before keys, in the order a step pays, so a step with both set counts as
    // cash.
    if (r->Cash) kinds.insert("cash");
    else if (r->Keys) kinds.insert("keys");
    else if (r->Car) {
      kinds.insert("car");
      EXPECT_GE(indexOf(r->CarsName), 0) << r->CarsName;
    }
  }
  // A step with no kind set adds nothing here, so all three must really occur on the ladder.
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_EQ(key("GiftReward"), 1);  // opening the panel claimed the first step
}

}  // namespace
}  // namespace shipped_garage
