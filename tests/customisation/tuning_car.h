#pragma once
// One car with every customisation part, in a scene of its own: factory
// engine torque 400 (ceiling 600), brakes 2000 (3000), handling 0.1 (0.3),
// top speed 200 (260); a painted body; four wheels with a "Tyre" each; the
// shipped modifications (managers, upgrades, two spoilers), plates and flag;
// and the vehicle registry naming it the player car. The shipped wheel
// catalogue is installed. Stored keys set before load() are what the car
// finds when its set-up first runs.

#include <string>
#include <nlohmann/json.hpp>

#include "customisation/AdditionalTuning.h"
#include "customisation/KX_VehicleUpgrade_Engine.h"
#include "customisation/KX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/KX_VehicleUpgrade_WheelManager.h"
#include "customisation/PlateNumsSystem.h"
#include "platform/engine/world.h"
#include "platform/racing/upgrade_manager.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/wheel_catalogue.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"
#include "support/test_world.h"

namespace tuning_test {

using platform::Json;

inline Json tuningCar(const std::string& name = "Car", Json extraRootComponents = Json::array()) {
  auto wheel = [](const char* n, float x, float z) {
    Json tyre = {{"name", "Tyre"}, {"rotation", {0, 0, 90}}};
    tyre["components"] = Json::array({{{"type", "MeshRenderer"}, {"mesh", "cylinder"}, {"size", {0.7, 0.26, 0.7}}}});
    Json w = {{"name", n}, {"position", {x, 0.35, z}}};
    w["children"] = Json::array({tyre});
    return w;
  };
  Json components = {{{"type", "VehicleController"}, {"maxEngineTorque", 400}, {"brakeTorque", 2000},
                      {"steerHelperAngularVelStrength", 0.1}, {"steerHelperLinearVelStrength", 0.1}, {"maxspeed", 200}},
                     {{"type", "PlayerVehicle"}, {"maxEngineTorque", 600}, {"maxBrakeTorque", 3000},
                      {"maxHandlingStrength", 0.3}, {"maxSpeed", 260}},
                     {{"type", "ModificationApplier"}, {"defaultColor", {0.2, 0.4, 0.6, 1}}},
                     {{"type", "AdditionalTuning"}, {"Plates", {name + "/Plates/F0Front", name + "/Plates/F0Rear"}},
                      {"_Flag", name + "/Flag"}, {"DefaultPlate", "к001ор77"}}};
  for (const Json& c : extraRootComponents) components.push_back(c);
  return {{"name", name},
          {"components", components},
          {"children",
           {{{"name", "Body"},
             {"components",
              {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {1.6, 0.6, 4.4}}},
               {{"type", "KX_VehicleUpgrade_Paint"}, {"bodyRenderer", name + "/Body"}, {"index", 0}}}}},
            {{"name", "Wheels"},
             {"children", {wheel("FrontLeft", -0.8f, 1.3f), wheel("FrontRight", 0.8f, 1.3f), wheel("RearLeft", -0.8f, -1.3f),
                           wheel("RearRight", 0.8f, -1.3f)}}},
            {{"name", "Modifications"}, {"template", "@customisation/modifications"}},
            {{"name", "Plates"}, {"template", "@customisation/plates"}},
            {{"name", "Flag"}, {"template", "@customisation/flag"}, {"active", false}}}}};
}

struct TuningCar : testing_support::TestWorld {
  TuningCar() { platform::installWheelCatalogue(world); }

  // The car (and the registry naming it the player car) as the scene `scene`.
  bool load(const std::string& scene = "Tuning", Json extraObjects = Json::array()) {
    Json objects = {tuningCar(),
                    {{"name", "Registry"}, {"components", {{{"type", "VehicleSceneManager"}, {"activePlayerVehicle", "Car"}}}}}};
    for (const Json& o : extraObjects) objects.push_back(o);
    return loadSceneText(scene, Json{{"objects", objects}}.dump());
  }

  platform::GameObject& car() { return *world.find("Car", true); }
  platform::VehicleController& controller() { return *car().getComponent<platform::VehicleController>(); }
  platform::KX_VehicleUpgrade_UpgradeManager& upgrades() {
    return *car().getComponentInChildren<platform::KX_VehicleUpgrade_UpgradeManager>(true);
  }
  template <class T>
  T& part() {
    return *car().getComponentInChildren<T>(true);
  }
  platform::MeshRenderer& body() { return *world.find("Car/Body", true)->getComponent<platform::MeshRenderer>(); }
  // The car goes out of sight and comes back: its set-up runs again.
  void reactivate() {
    car().SetActive(false);
    frames(1);
    car().SetActive(true);
  }
  // Log lines (any level) that contain `text`.
  int logLines(const std::string& text) {
    int n = 0;
    for (const auto& line : log().lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace tuning_test
