// The list of templates a room may create: every catalogue car and the
// relay, each of which loads; a broken list keeps its good entries.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/boot.h"
#include "multiplayer/network_templates.h"
#include "platform/engine/content.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/net/network_components.h"
#include "platform/net/network_service.h"
#include "platform/racing/network_car_sync.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/store/profile_store.h"

namespace {

// Checks the networked templates from both ends: a full boot must register one under each
// catalogue car's playerCar name, and hand-written lists must register just their usable entries.
// The tests share no state, since each world has its own clock, log and services.
TEST(NetworkTemplates, EveryCatalogueCarAndTheRelayCanBeMadeInARoom) {
  platform::ManualClock clock;
  platform::World world{clock};
  ASSERT_TRUE(game::boot(world, KX_CONTENT_DIR));
  auto& net = world.service<platform::NetworkService>();
  EXPECT_TRUE(net.hasTemplate("KX_Tandem Handler"));
  const platform::GameObject* relay = &world.templates().get("multiplayer/tandem_handler");
  EXPECT_TRUE(relay->getComponent<platform::NetworkView>());
  for (const auto& car : world.service<platform::VehicleCatalogue>().cars) {
    SCOPED_TRACE(car.vehicleName);
    // Fatal because the next line dereferences playerCar.
    ASSERT_TRUE(car.playerCar);
    const std::string name = car.playerCar->name();
    EXPECT_TRUE(net.hasTemplate(name)) << "no networked template for " << name;
  }
  // Each networked car is its catalogue car plus the pose stream, under the same name.
  const platform::GameObject& sedan = world.templates().get("multiplayer/cars/sedan");
  EXPECT_EQ(sedan.name(), "Sedan");
  EXPECT_TRUE(sedan.getComponent<platform::NetworkCarSync>());
  EXPECT_TRUE(sedan.getComponent<platform::NetworkView>());
  EXPECT_FALSE(world.log().contains("multiplayer/networked"));
}

TEST(NetworkTemplates, ABrokenListIsReportedAndItsGoodEntriesKept) {
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time from overwriting each other's list.
  const fs::path dir = fs::temp_directory_path() / ("kx_net_templates_" + std::to_string(::getpid()));
  fs::create_directories(dir / "multiplayer");
  struct Case {
    const char* text;
    int registered;
  };
  // The first list counts 1: "Car" has both a name and a template, the second entry has a number
  // for its name and no template, and the third has no name. The other two hold no array of
  // templates at all, so they count 0.
  const Case cases[] = {
      {R"({"templates": [{"name": "Car", "template": "@cars/sedan"}, {"name": 3}, {"template": "cars/sedan"}]})", 1},
      {R"({"templates": {}})", 0},
      {R"(not json)", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // install reads it.
    std::ofstream(dir / "multiplayer" / "list.json") << k.text;
    platform::ManualClock clock;
    platform::World world{clock};
    world.templates().setRoot(dir.string());
    EXPECT_EQ(game::installNetworkTemplates(world, "multiplayer/list"), k.registered);
    // Expected for the first list too: keeping one good entry must not silence the report about
    // the others.
    EXPECT_TRUE(world.log().contains("list.json"));
    EXPECT_EQ(world.service<platform::NetworkService>().hasTemplate("Car"), k.registered == 1);
  }
  fs::remove_all(dir);
}

}  // namespace
