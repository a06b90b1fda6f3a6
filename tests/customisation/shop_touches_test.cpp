// Fingers on the shipped tuning shop: two taps on an upgrade that land in the
// same frame buy one level, never the last level twice.

#include <string>

#include "garage/shipped_garage.h"
#include "platform/input/input.h"
#include "platform/racing/car_identity.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "profile/KX_API.h"
#include "profile/keys.h"

namespace shipped_garage {
namespace {

class ShopTouches : public ShippedGarage {
 protected:
  // The middle of a control as laid out on the screen now.
  platform::Vec2 centreOf(const std::string& path) {
    const auto& screen = world.service<platform::Screen>();
    const platform::Vec2 size{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    platform::GameObject& target = object(path);
    const auto elements = platform::layoutWorld(world, size);
    for (const platform::LaidOutElement& e : elements) {
      if (e.object.get() != &target) continue;
      EXPECT_EQ(platform::hitTest(elements, e.rect.center()), &target) << path << " is covered";
      return e.rect.center();
    }
    ADD_FAILURE() << path << " is not on the screen";
    return {0, 0};
  }
};

TEST_F(ShopTouches, TwoTapsInOneFrameOnTheLastEngineLevelChargeOnce) {
  openGarage();
  play("tap Canvas/CarSelection/Tune\n");
  auto* manager = world.findObjectOfType<platform::KX_VehicleUpgrade_UpgradeManager>(false);
  ASSERT_NE(manager, nullptr);
  const std::string car = platform::carIdentity(manager->gameObject());
  world.store().SetInt(game::engineLevelKey(car), 4);
  manager->Initialize();
  world.store().SetInt(game::kCurrency, 20000);
  world.runFrames(2, kFrame);

  const platform::Vec2 engine = centreOf("Canvas/Mods/Shop/Upgrades/Engine");
  int taps = 0;
  get<platform::Button>("Canvas/Mods/Shop/Upgrades/Engine").onClick.addListener([&] { ++taps; });
  auto& input = world.service<platform::Input>();
  // Two fingers, each down and up since the last frame: both taps are in this frame.
  input.beginTouch(0, engine);
  input.endTouch(0);
  input.beginTouch(1, engine);
  input.endTouch(1);
  world.runFrames(1, kFrame);

  EXPECT_EQ(taps, 2) << "both fingers reached the button";
  EXPECT_EQ(world.store().GetInt(game::engineLevelKey(car), -1), 5);
  EXPECT_EQ(game::KX_API::GetCurrency(), 20000 - 2500);
  world.runFrames(3, kFrame);
  EXPECT_EQ(get<platform::Text>("Canvas/Mods/Shop/Upgrades/Engine/Price").text, "UPGRADED");
}

}  // namespace
}  // namespace shipped_garage
