// Content numbers of the right type but outside their sense are refused as
// a wrong type is: the file, the object and the field are named, and the
// game keeps what it had.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/world.h"
#include "support/test_world.h"

namespace {

struct BadValue {
  const char* component;  // one component, as a scene file gives it
  const char* named;      // what the error must say
};

TEST(ContentRanges, ASceneComponentWithANumberOutsideItsSenseIsRefused) {
  const BadValue cases[] = {
      {R"({"type": "VehicleController", "maxEngineTorque": -320})",
       "component 'VehicleController', field 'maxEngineTorque': the number -320 is out of range (must be at least 0)"},
      {R"({"type": "VehicleController", "wheelRadius": 0})", "field 'wheelRadius': the number 0 is out of range (must be above 0)"},
      {R"({"type": "VehicleController", "frontDrive": 1.5})", "field 'frontDrive': the number 1.5 is out of range (must be from 0 to 1)"},
      {R"({"type": "PlayerVehicle", "maxSpeed": -260})", "component 'PlayerVehicle', field 'maxSpeed'"},
      {R"({"type": "FreeRewards", "GrantAfterSecs": -2})", "component 'FreeRewards', field 'GrantAfterSecs': the number -2 is out of range"},
      {R"({"type": "KX_UIModificationUpgrade", "upgradePrice": -2500})", "field 'upgradePrice': the number -2500 is out of range"},
      {R"({"type": "DroneController", "maxMoveSpeed": -70})", "component 'DroneController', field 'maxMoveSpeed'"},
      {R"({"type": "KX_CarCameraShake", "speedThreshold": 0})", "field 'speedThreshold': the number 0 is out of range (must be above 0)"},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.component);
    testing_support::TestWorld t;
    ASSERT_TRUE(t.loadSceneText("Before", R"({"objects": [{"name": "Kept"}]})"));
    t.log().clear();
    EXPECT_FALSE(t.loadSceneText("Broken", std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}"));
    EXPECT_TRUE(t.log().contains(std::string("Broken.json: object 'Thing', ") )) << t.log().lines().back().text;
    EXPECT_TRUE(t.log().contains(c.named)) << t.log().lines().back().text;
    EXPECT_EQ(t.world.scenes().activeSceneName(), "Before");
  }
}

// A car file is a template: its own file is the one named.
TEST(ContentRanges, ACarTemplateWithANegativeEngineTorqueIsRefusedNamingItsFile) {
  const auto root = std::filesystem::temp_directory_path() / "kx_content_ranges";
  std::filesystem::create_directories(root / "cars");
  {
    std::ofstream out(root / "cars" / "broken.json");
    out << R"({"object": {"name": "Broken", "components": [{"type": "VehicleController", "maxEngineTorque": -5}]}})";
  }
  testing_support::TestWorld t;
  t.world.templates().setRoot(root.string());
  EXPECT_FALSE(t.loadSceneText("Garage", R"({"objects": [{"name": "Car", "template": "@cars/broken"}]})"));
  ASSERT_FALSE(t.log().lines().empty());
  const std::string error = t.log().lines().back().text;
  EXPECT_NE(error.find((root / "cars" / "broken.json").string()), std::string::npos) << error;
  EXPECT_NE(error.find("object 'Broken', component 'VehicleController', field 'maxEngineTorque'"), std::string::npos) << error;
  EXPECT_NE(error.find("must be at least 0"), std::string::npos) << error;
  std::filesystem::remove_all(root);
}

}  // namespace
