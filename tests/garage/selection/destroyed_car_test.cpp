// A display car that goes away (destroyed by another behaviour, or by a
// scene change) must leave the garage browsing safely, never reading the
// freed car.

#include "garage_scene.h"

namespace garage_test {
namespace {

TEST_F(GarageTest, BrowsingAfterTheShownCarIsDestroyedSkipsItAndShowsTheNext) {
  openGarage();
  platform::GameObject* shown = shownInstance();
  ASSERT_NE(shown, nullptr);
  tw.world.destroy(shown);
  tw.frames(1);

  // The garage's own records of that car read as none now.
  EXPECT_EQ(garage().createdCars[0].get(), nullptr);
  EXPECT_EQ(garage().currentCar.get(), nullptr);
  EXPECT_EQ(garage().currentApplier.get(), nullptr);

  // Paging on shows the next car; paging back to the lost one reports it.
  garage().PositiveCarIndex();
  EXPECT_EQ(shownIdentity(), kCars[1].identity);
  garage().carIndex = 1;
  garage().NegativeCarIndex();
  EXPECT_EQ(garage().currentCar.get(), nullptr);
  EXPECT_TRUE(tw.log().contains("car 0 has no display instance"));
  garage().PositiveCarIndex();
  EXPECT_EQ(shownIdentity(), kCars[1].identity);
}

TEST_F(GarageTest, BrowsingAfterEveryDisplayCarIsDestroyedDoesNothingHarmful) {
  openGarage();
  for (size_t i = 0; i < kCars.size(); ++i) tw.world.destroy(garage().displayCar(i));
  tw.frames(1);
  for (size_t i = 0; i < kCars.size() + 1; ++i) garage().PositiveCarIndex();
  garage().SelectCar();
  EXPECT_EQ(shownInstance(), nullptr);
  EXPECT_EQ(registry().activePlayerVehicle.get(), nullptr);
}

}  // namespace
}  // namespace garage_test
