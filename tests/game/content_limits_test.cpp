// Content numbers of the right type but outside their sense are refused as
// a wrong type is, and so is a file that asks for more than the game can
// hold (a second body on one object, thousands of bodies, objects or
// particles): the file and the object are named, and the game keeps what it
// had.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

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

// Writes <temp>/<folder>/cars/<name>.json holding `object`, the way a car
// file is written, and returns the content folder (one per test: tests run
// side by side).
std::filesystem::path carFile(const std::string& folder, const std::string& name, const platform::Json& object) {
  const auto root = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(root / "cars");
  std::ofstream(root / "cars" / (name + ".json")) << platform::Json{{"object", object}}.dump();
  return root;
}

platform::Json bodyWithCollider() {
  return platform::Json::array({{{"type", "Rigidbody"}, {"mass", 1200}}, {{"type", "BoxCollider"}, {"size", {1.8, 1.2, 4.4}}}});
}

TEST(ContentLimits, ACarFileAskingForMoreThanTheGameHoldsIsRefusedCleanly) {
  struct Case {
    const char* name;
    platform::Json object;
    const char* named;  // what the error must say
  };
  // 64 bodies, each with its collider, all on the one object.
  platform::Json stacked = platform::Json::array();
  for (int i = 0; i < 64; ++i)
    for (const auto& c : bodyWithCollider()) stacked.push_back(c);
  // 65 parts with a body each.
  platform::Json parts = platform::Json::array();
  for (int i = 0; i < 65; ++i) parts.push_back({{"name", "Part" + std::to_string(i)}, {"components", bodyWithCollider()}});
  platform::Json smoke = platform::Json::array();
  for (int i = 0; i < 65; ++i) smoke.push_back({{"name", "Smoke" + std::to_string(i)}, {"components", {{{"type", "ParticleSystem"}}}}});
  platform::Json crowd = platform::Json::array();
  for (int i = 0; i < 250001; ++i) crowd.push_back({{"name", "Bolt"}});
  const Case cases[] = {
      {"stacked", {{"name", "Stacked"}, {"components", stacked}},
       "object 'Stacked', component 'Rigidbody': a second Rigidbody on one object (an object has at most one)"},
      {"parts", {{"name", "Parts"}, {"children", parts}}, "the file asks for more than 64 Rigidbody components"},
      {"smoky", {{"name", "Smoky"}, {"children", smoke}}, "the file asks for more than 64 ParticleSystem components"},
      {"sparks", {{"name", "Sparks"}, {"components", {{{"type", "ParticleSystem"}, {"maxParticles", 50000000}}}}},
       "field 'maxParticles': the number 5e+07 is out of range (must be from 0 to 10000)"},
      {"crowd", {{"name", "Crowd"}, {"children", crowd}}, "the file asks for more than 250000 objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = carFile("kx_content_limits", c.name, c.object);
    testing_support::TestWorld t;
    t.world.templates().setRoot(root.string());
    ASSERT_TRUE(t.loadSceneText("Before", R"({"objects": [{"name": "Kept"}]})"));
    t.log().clear();
    EXPECT_FALSE(t.loadSceneText("Garage", platform::Json{{"objects", {{{"name", "Car"}, {"template", std::string("@cars/") + c.name}}}}}.dump()));
    ASSERT_FALSE(t.log().lines().empty());
    const std::string error = t.log().lines().back().text;
    EXPECT_NE(error.find((root / "cars" / (std::string(c.name) + ".json")).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_NE(t.world.find("Kept"), nullptr);
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "kx_content_limits");
}

// The bounds count what a scene asks for through its templates too: a scene
// of 65 one-body cars is refused, the shipped scenes all load.
TEST(ContentLimits, TemplatesCountTowardsTheSceneThatUsesThem) {
  const auto root = carFile("kx_content_limits_templates", "one_body", {{"name", "OneBody"}, {"components", bodyWithCollider()}});
  testing_support::TestWorld t;
  t.world.templates().setRoot(root.string());
  platform::Json cars = platform::Json::array();
  for (int i = 0; i < 64; ++i) cars.push_back({{"name", "Car" + std::to_string(i)}, {"template", "@cars/one_body"}});
  EXPECT_TRUE(t.loadSceneText("Full", platform::Json{{"objects", cars}}.dump()));
  cars.push_back({{"name", "OneTooMany"}, {"template", "@cars/one_body"}});
  t.log().clear();
  EXPECT_FALSE(t.loadSceneText("Overfull", platform::Json{{"objects", cars}}.dump()));
  EXPECT_TRUE(t.log().contains("Overfull.json: object 'OneTooMany': the file asks for more than 64 Rigidbody components"))
      << t.log().lines().back().text;
  std::filesystem::remove_all(root);
}

}  // namespace
