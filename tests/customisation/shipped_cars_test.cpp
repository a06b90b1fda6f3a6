// Every car of the shipped catalogue carries the customisation parts, and
// the garage's tuning panel works on each of them.

#include <gtest/gtest.h>

#include <vector>

#include "customisation/AdditionalTuning.h"
#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "customisation/KX_VehicleUpgrade_Spoiler.h"
#include "customisation/PaintManager.h"
#include "customisation/PlateNumsSystem.h"
#include "customisation/plate_layout.h"
#include "platform/racing/racing_content.h"
#include "platform/racing/siren_manager.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/racing/vehicle_catalogue.h"
#include "support/test_world.h"

namespace {

using namespace platform;

// Installs the shipped racing content in a fresh world, then walks the catalogue and inspects each
// entry's player car object without loading a race. The helper gathers the components of one type
// from the whole hierarchy, switched-off objects included, because spoilers, the flag and the
// later plate formats are expected to be inactive. A failed ASSERT ends the walk at that car,
// while a failed EXPECT lets the remaining checks and cars run; the trace names the car in either
// case.
template <class T>
std::vector<T*> all(const GameObject& car) {
  std::vector<T*> out;
  car.getComponentsInChildren(out, true);
  return out;
}

TEST(ShippedCars, EveryCarHasUpgradesPaintSpoilersPlatesForEveryFormatAndAFlag) {
  testing_support::TestWorld t;
  ASSERT_TRUE(installRacingContent(t.world));
  const auto& cars = t.world.service<VehicleCatalogue>().cars;
  ASSERT_FALSE(cars.empty());
  for (const VehicleEntry& entry : cars) {
    const GameObject& car = *entry.playerCar;
    SCOPED_TRACE(car.name());
    auto* upgrades = car.getComponentInChildren<KX_VehicleUpgrade_UpgradeManager>(true);
    ASSERT_NE(upgrades, nullptr);
    // One slot per stat, indexed by the enum's value without a bounds check, so stat values must
    // stay within 0 to 4. Two parts for the same stat set the same slot, so this proves presence,
    // not uniqueness.
    std::vector<bool> stats(5, false);
    for (VehicleUpgradePart* p : all<VehicleUpgradePart>(car)) stats[static_cast<size_t>(p->stat())] = true;
    EXPECT_EQ(stats, std::vector<bool>(5, true));
    EXPECT_EQ(all<SirenManager>(car).size(), 1u);
    EXPECT_EQ(all<game::PaintManager>(car).size(), 1u);

    auto paints = all<game::KX_VehicleUpgrade_Paint>(car);
    ASSERT_FALSE(paints.empty());
    for (auto* p : paints) EXPECT_TRUE(p->bodyRenderer && p->bodyRenderer->gameObject().isDescendantOf(car));
    auto spoilers = all<game::KX_VehicleUpgrade_Spoiler>(car);
    EXPECT_GE(spoilers.size(), 2u);
    // Reads the object's own switch, so a spoiler under an inactive parent still fails if it is
    // itself left on.
    for (auto* s : spoilers) EXPECT_FALSE(s->gameObject().activeSelf());

    auto* plates = car.getComponentInChildren<game::PlateNumsSystem>(true);
    ASSERT_NE(plates, nullptr);
    EXPECT_EQ(plates->gameObject().tag(), game::kNumPlateTag);
    ASSERT_EQ(plates->formats(), game::kPlateFormats);
    for (int f = 0; f < game::kPlateFormats; ++f)
      for (int side = 0; side < 2; ++side) {
        game::PlateNums* d = plates->display(f, side);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->FirstLetter && d->Nums && d->SecondThirdLetter && d->Region);
        // Format 0 alone starts visible, on both sides of the car.
        EXPECT_EQ(d->gameObject().activeSelf(), f == 0);
      }
    auto* extra = car.getComponent<game::AdditionalTuning>();
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(extra->Plates.size(), 2u);
    // Compares object identity: the tuning panel must point at the very displays the plate system
    // treats as format 0, side 0 first and then side 1.
    EXPECT_EQ(extra->Plates[0].get(), plates->display(0, 0));
    EXPECT_EQ(extra->Plates[1].get(), plates->display(0, 1));
    EXPECT_TRUE(game::plateLayout(0, extra->DefaultPlate)) << extra->DefaultPlate;
    ASSERT_TRUE(extra->_Flag);
    EXPECT_FALSE(extra->_Flag->activeSelf());
  }
}

}  // namespace
