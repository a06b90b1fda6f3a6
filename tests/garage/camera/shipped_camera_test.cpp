// The shipped garage's camera, played through the scenario runner: no leap
// when the garage opens, half a turn for a swipe across the runner's screen,
// and the viewpoint and reset buttons.

#include <cmath>
#include <string>
#include <vector>

#include "garage/GarageCamera.h"
#include "garage/shipped_garage.h"

namespace shipped_garage {
namespace {

TEST_F(ShippedGarage, CameraGoesOnFromItsPlacementWhenTheGarageOpens) {
  ASSERT_TRUE(booted);
  ASSERT_TRUE(world.scenes().loadNow("MainMenu"));
  platform::Transform& camera = object("GarageCamera").transform();
  const platform::Vec3 placed = camera.position();
  world.runFrames(1, kFrame);
  EXPECT_LT(glm::distance(camera.position(), placed), 1e-3f);
  // The start-up zoom eases in; no frame moves the camera by a leap.
  platform::Vec3 last = camera.position();
  for (int frame = 0; frame < 180; ++frame) {
    world.runFrames(1, kFrame);
    EXPECT_LT(glm::distance(camera.position(), last), 0.05f) << "frame " << frame;
    last = camera.position();
  }
}

struct SwipeCase {
  const char* drag;
  float turn;
};

TEST_F(ShippedGarage, SwipeAcrossTheScreenTurnsHalfWayRound) {
  // The runner's screen is 1920 pixels wide.
  const std::vector<SwipeCase> cases = {{"1920 0 12", 180}, {"-960 0 8", -90}, {"480 0 4", 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drag);
    openGarage();
    const float before = get<game::GarageCamera>("GarageCamera").xDeg;
    play(std::string("drag Canvas/DragSurface ") + c.drag + "\n");
    EXPECT_NEAR(get<game::GarageCamera>("GarageCamera").xDeg - before, c.turn, 0.01f);
  }
}

TEST_F(ShippedGarage, ViewpointButtonsPlaceTheRestingCameraAndResetSteersBack) {
  openGarage();
  play("wait 6\n");  // the camera rests after its start-up steering
  for (const char* view : {"Front", "Side", "Rear"}) {
    SCOPED_TRACE(view);
    play(std::string("tap Canvas/CarSelection/Views/") + view + "\nframes 10\n");
    EXPECT_LT(glm::distance(object("GarageCamera").transform().position(), object(std::string("Garage/Viewpoints/") + view).transform().position()),
              1e-4f);
  }
  auto& camera = get<game::GarageCamera>("GarageCamera");
  play("tap Canvas/CarSelection/Views/Reset\n");
  EXPECT_TRUE(camera.isTargetReset);
  EXPECT_GT(camera.timerResetTime, 4.9f);
  EXPECT_FLOAT_EQ(camera.desiredDistance, 8);
}

}  // namespace
}  // namespace shipped_garage
